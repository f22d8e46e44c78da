#include "platform/gl_frame_capture.h"

#include <dlfcn.h>

namespace {

// The start of the debugger's 1.0.0 API table, up to the one entry used here; the other entries
// are only counted.
struct CaptureApiTable {
  void* entriesBeforeTrigger[15];
  void (*TriggerCapture)();
};

using GetApiFunction = int (*)(int version, void** table);
constexpr int kApiVersion100 = 10000;

}  // namespace

HRESULT TriggerRenderDocCapture() {
  void* library = ::dlopen("librenderdoc.so", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return E_FAIL;
  auto getApi = reinterpret_cast<GetApiFunction>(::dlsym(library, "RENDERDOC_GetAPI"));
  void* table = nullptr;
  HRESULT hr = E_FAIL;
  if (getApi != nullptr && getApi(kApiVersion100, &table) == 1 && table != nullptr) {
    static_cast<CaptureApiTable*>(table)->TriggerCapture();
    hr = S_OK;
  }
  ::dlclose(library);  // drops only the reference taken above
  return hr;
}
