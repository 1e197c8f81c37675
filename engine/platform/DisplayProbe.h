// Whether this machine has a display to open a window on, decided from the
// environment before SDL looks for one, and proved by a short connection to the
// display server it names (a DISPLAY left over from a closed session names none). Asked by the application loop before a
// windowed run: with no display it runs headless instead (SDL would otherwise fall
// into its invisible offscreen driver), and with one it names the driver so that SDL
// never probes a display system that is not there (libwayland prints an "error"
// line about XDG_RUNTIME_DIR when it is asked with none).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class DisplayKind { None, X11, Wayland, Both, Requested };

struct DisplayChoice {
  DisplayKind kind = DisplayKind::None;
  std::string driver;  // SDL video driver to ask for; empty: SDL's own order
  std::string reason;  // one line for the log
};

struct DisplayEnvironment {
  // A variable of the environment, null when unset.
  std::function<const char*(const char*)> get;
  // Whether a file (a display socket) exists.
  std::function<bool(const std::string&)> exists;
  // Whether a display server answers at `address` within a moment: "unix:PATH",
  // "abstract:NAME" (Linux's abstract sockets) or "tcp:HOST:PORT". None: every
  // address answers.
  std::function<bool(const std::string&)> connects;
  // The process's own environment and file system.
  static DisplayEnvironment Process();
};

DisplayChoice ChooseDisplay(const DisplayEnvironment& env);

// Where the X server of `display` ("[HOST]:N[.S]") listens, first choice first;
// empty when the name is not a display name.
std::vector<std::string> X11Addresses(const std::string& display);

}  // namespace engine
