#include "pet/app/self_test_modes.h"

#include "pet/base/hresult.h"

void RunReferenceRenders(PetApp&, const std::string&, bool) { ThrowHResult(E_NOTIMPL); }
void RunBenchmark(PetApp&, const std::string&) { ThrowHResult(E_NOTIMPL); }
void RunCaptureOnce(PetApp&) { ThrowHResult(E_NOTIMPL); }
