#pragma once
// The one report of a failed run: "error.txt" in the output directory, a message box for an
// interactive start, nothing otherwise.
#include "pet/app/pet_modes.h"
#include "pet/base/hresult.h"

// withGui: a widget application exists to show a box.
void ReportFailure(HRESULT failure, const PetCommandLine& commandLine, bool withGui);
