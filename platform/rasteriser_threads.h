#pragma once
// Mesa's software rasteriser (llvmpipe) starts one thread per processor the process may run on and
// wakes every one of them for each batch of drawing, however small, so every thread costs every
// frame its wake-ups (an idle frame 1.9 ms of CPU with 8 threads, 1.55 ms with 4), while typing at
// 10 keys a second gives the same frame rate with 1 to 8 threads on 15 processors. The whole
// scenes of petting and scratching do need several: at the default size one takes 60 ms with 2
// threads, 23 ms with 4, 16 ms with 6. 4 keeps them near 40 frames a second for 0.1 ms more per
// idle frame than 2, so the pet caps the count there.
// The driver reads the count when it makes a screen (GLX: at the first GLX call on an X connection)
// and starts the threads with the screen's first context; other drivers ignore it.
#include <optional>

constexpr int kRasteriserThreadCap = 4;

// The thread count to ask for, or nothing to leave the driver's choice: with at most the cap of
// processors to run on, or when the user set one (existing is the variable's value, null if unset).
std::optional<int> RasteriserThreadsFor(int processors, const char* existing);

// Whether small frames are worth a second screen without rasteriser threads (threadless_gl_screen.h):
// the driver starts threads (more than one processor), and the user chose no count of their own,
// which then holds for all drawing.
bool WantsThreadlessScreen(int processors, const char* existing);

// Sets LP_NUM_THREADS for this process as RasteriserThreadsFor decides, from the processors this
// process may run on, after opening the screen without threads when WantsThreadlessScreen and
// `windowed` (it draws into windows only). Call before any other thread starts (setenv is not
// safe beside getenv on other threads), before the first GL context is created and before any
// other Xlib call.
void SetUpSoftwareRasteriserThreads(bool windowed);
