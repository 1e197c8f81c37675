/*
 * Opens an EGL display that needs no window, creates a GL ES 3.0 context on it and makes that
 * context current without a surface. Create stores the display and the context as it obtains them,
 * and the destructor releases whatever is stored, so an attempt that stopped halfway is undone
 * there too.
 */
#include "engine/render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

OffscreenContext::OffscreenContext() = default;

OffscreenContext::~OffscreenContext() {
  if (_display) {
    // A context that is still current would only be marked for deletion, so it is released from
    // the thread first.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_ctx) eglDestroyContext(_display, _ctx);
    eglTerminate(_display);
  }
}

bool OffscreenContext::Create() {
  auto fail = [&](const char* why) {
    _error = why;
    Debug::LogError(std::string("[Render] no offscreen GL context: ") + why);
    return false;
  };
#ifdef __EMSCRIPTEN__
  // A page draws into its canvas only: offscreen images are for the desktop tools.
  return fail("a browser has no surfaceless display");
#else
  // Client extensions are asked for before any display exists; null means EGL cannot list them.
  const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!exts || !std::strstr(exts, "EGL_MESA_platform_surfaceless")) return fail("EGL has no surfaceless platform");
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return fail("eglGetPlatformDisplayEXT is missing");
  EGLDisplay dpy = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return fail("cannot open the EGL display");
  _display = dpy;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("GL ES is not available");
  const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint n = 0;
  // Pbuffer support is only a preference: no surface is created here, so a configuration without
  // it serves as well.
  if (!eglChooseConfig(dpy, attrs, &config, 1, &n) || n < 1) {
    const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    if (!eglChooseConfig(dpy, any, &config, 1, &n) || n < 1) return fail("no GL ES 3 configuration");
  }
  const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttrs);
  if (ctx == EGL_NO_CONTEXT) return fail("cannot create a GL ES 3.0 context");
  _ctx = ctx;
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) return fail("cannot make the context current");
  return true;
#endif
}

}  // namespace engine
