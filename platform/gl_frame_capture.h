#pragma once
// Frame-capture hook for the RenderDoc frame debugger, used only when the tool has already
// injected its library into the process: the program never loads it itself.
#include "pet/base/hresult.h"

// Asks the injected debugger to capture the next presented frame. E_FAIL when the library is not
// loaded, its entry point is missing or it refuses the API version.
HRESULT TriggerRenderDocCapture();
