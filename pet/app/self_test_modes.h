#pragma once
// The pet program's non-interactive modes: reference renders (with or without the
// full verification checks), the GPU-time benchmark and a single captured frame.
// Each runs headless and throws HResultError on failure.
#include <string>

class PetApp;

// Writes device.txt and the reference PNGs into outDir; with fullVerification also
// runs the pixel checks, writes results.txt and fails with E_FAIL when any check fails.
void RunReferenceRenders(PetApp& app, const std::string& outDir, bool fullVerification);

// Writes the per-frame GPU-time tables and the idle frame-count tables into outDir.
void RunBenchmark(PetApp& app, const std::string& outDir);

// Renders one frame with an attached capture tool recording it; E_FAIL without one.
void RunCaptureOnce(PetApp& app);
