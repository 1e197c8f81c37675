#include "engine/platform/DisplayProbe.h"

#include <sys/stat.h>

#include <cstdlib>

namespace engine {

namespace {
bool Set(const char* v) { return v && *v; }
}  // namespace

DisplayEnvironment DisplayEnvironment::Process() {
  DisplayEnvironment e;
  e.get = [](const char* name) -> const char* { return std::getenv(name); };
  e.exists = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  };
  return e;
}

DisplayChoice ChooseDisplay(const DisplayEnvironment& env) {
  DisplayChoice c;
  // A driver the player named is theirs to have, even one that shows nothing.
  if (const char* d = env.get("SDL_VIDEODRIVER"); Set(d)) {
    c.kind = DisplayKind::Requested;
    c.reason = std::string("SDL_VIDEODRIVER=") + d;
    return c;  // SDL reads the variable itself
  }
  const bool x11 = Set(env.get("DISPLAY"));
  // A Wayland compositor is named by WAYLAND_DISPLAY, handed over as a socket, or
  // listens on the default socket of the session's runtime folder.
  bool wayland = Set(env.get("WAYLAND_DISPLAY")) || Set(env.get("WAYLAND_SOCKET"));
  if (!wayland)
    if (const char* run = env.get("XDG_RUNTIME_DIR"); Set(run)) wayland = env.exists(std::string(run) + "/wayland-0");
  if (x11 && wayland) {
    c.kind = DisplayKind::Both;
    c.reason = "X11 and Wayland";
  } else if (x11) {
    c.kind = DisplayKind::X11;
    c.driver = "x11";
    c.reason = std::string("X11 display ") + env.get("DISPLAY");
  } else if (wayland) {
    c.kind = DisplayKind::Wayland;
    c.driver = "wayland";
    c.reason = "Wayland";
  } else {
    c.reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return c;
}

}  // namespace engine
