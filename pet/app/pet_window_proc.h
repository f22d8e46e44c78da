#pragma once
// The pet window's one message handler. Every event of the window, the tray, the session and
// other processes arrives here by message number; a failing handler ends the frame loop.
#include "pet/base/window_messages.h"

class PetApp;

LResult PetWindowProc(PetApp* app, WindowMessage message, WParam wParam, LParam lParam);
