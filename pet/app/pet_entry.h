#pragma once
// The pet program from process start to exit code: command line, single instance, window,
// renderer, the chosen mode or the frame loop, tear-down and the one failure report.
int RunPet(int argc, char** argv);
