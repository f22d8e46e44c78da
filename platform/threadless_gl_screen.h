#pragma once
// A second screen of Mesa's software rasteriser on an X connection of its own, made without
// rasteriser threads. llvmpipe wakes all of a screen's threads and meets them at barriers for every
// batch of drawing, however small, and fixes their number when it makes the screen: a tail-only
// frame of a few thousand pixels costs about half as much CPU on a screen without threads. The
// whole scenes of petting and skin changes still need the threads of the window's own screen.
struct _XDisplay;

// Opens the connection (to $DISPLAY) and makes its GL screens, which read LP_NUM_THREADS now:
// the caller sets it to 0 around this call, while the process has one thread.
void OpenThreadlessGlScreen();

// The connection, or null when it was not opened or could not be. It stays open until the process
// ends; GL contexts on it are made and used on any thread (XInitThreads was called first).
_XDisplay* ThreadlessGlDisplay();
