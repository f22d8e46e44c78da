#pragma once
// Seconds on the steady monotonic clock since its first use in the process.
double FrameClockNow();

// Seconds since the system started.
double SystemUptimeSeconds();
