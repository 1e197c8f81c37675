// Sanitizer builds only: GL drivers are unloaded before the leak checker reports,
// which turns their one-time allocations into "<unknown module>" leaks that no
// suppression can name. Loading them once more with RTLD_NODELETE keeps them
// mapped to the end, so scripts/lsan.supp can name them.
#ifdef PHONERUN_SANITIZE
#include <dlfcn.h>

namespace {
const bool g_keepDrivers = [] {
  const char* libs[] = {
      "libEGL.so.1",        "libEGL_mesa.so.0", "libGLESv2.so.2", "libGLX.so.0", "libGLX_mesa.so.0",
      "libglapi.so.0",      "libgbm.so.1",      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
  };
  for (const char* l : libs) dlopen(l, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  return true;
}();
}  // namespace
#endif
