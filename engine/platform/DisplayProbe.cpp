#include "engine/platform/DisplayProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

bool Set(const char* v) { return v && *v; }

// How long a display server has to accept, milliseconds: a live one answers at
// once, and a dead host must not hold up the start for long.
constexpr int CONNECT_TIMEOUT_MS = 400;

// Waits for a non-blocking connect on `fd` to finish; true when it succeeded.
bool Finish(int fd, int rc) {
  if (rc == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, CONNECT_TIMEOUT_MS) != 1) return false;
  int err = 0;
  socklen_t len = sizeof err;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

bool ConnectLocal(const std::string& path, bool abstract) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  if (path.empty() || path.size() + offset >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path + offset, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const bool ok = Finish(fd, ::connect(fd, reinterpret_cast<const sockaddr*>(&a), len));
  ::close(fd);
  return ok;
}

bool ConnectTcp(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* ai = found; ai && !ok; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) continue;
    ok = Finish(fd, ::connect(fd, ai->ai_addr, ai->ai_addrlen));
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return ok;
}

bool Connects(const std::string& address) {
  if (address.starts_with("unix:")) return ConnectLocal(address.substr(5), false);
  if (address.starts_with("abstract:")) return ConnectLocal(address.substr(9), true);
  if (address.starts_with("tcp:")) {
    const std::string rest = address.substr(4);
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    return ConnectTcp(rest.substr(0, colon), rest.substr(colon + 1));
  }
  return false;
}

bool AnyConnects(const DisplayEnvironment& env, const std::vector<std::string>& addresses) {
  if (!env.connects) return true;
  for (const std::string& a : addresses)
    if (env.connects(a)) return true;
  return false;
}

}  // namespace

std::vector<std::string> X11Addresses(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 >= display.size()) return {};
  const std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5) return {};
  // A path before the number is the server's own socket (launchd names it so).
  if (!host.empty() && host.front() == '/') return {"unix:" + host + ":" + number};
  if (host.empty() || host == "unix") {
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return {"unix:" + socket, "abstract:" + socket};
  }
  return {"tcp:" + host + ":" + std::to_string(6000 + std::stoi(number))};
}

DisplayEnvironment DisplayEnvironment::Process() {
  DisplayEnvironment e;
  e.get = [](const char* name) -> const char* { return std::getenv(name); };
  e.exists = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  };
  e.connects = Connects;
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
  std::string silent;  // the display named but not answering, for the log
  const char* display = env.get("DISPLAY");
  bool x11 = Set(display);
  if (x11 && !AnyConnects(env, X11Addresses(display))) {
    x11 = false;
    silent = std::string("no X server answers at DISPLAY=") + display;
  }
  // A Wayland compositor is named by WAYLAND_DISPLAY (a socket name in the runtime
  // folder, or a path), handed over as a socket, or listens on the default socket of
  // the session's runtime folder.
  const char* run = env.get("XDG_RUNTIME_DIR");
  const char* named = env.get("WAYLAND_DISPLAY");
  bool wayland = Set(env.get("WAYLAND_SOCKET"));
  if (!wayland && (Set(named) || Set(run))) {
    const std::string name = Set(named) ? named : "wayland-0";
    const std::string path = name.front() == '/' ? name : (Set(run) ? std::string(run) + "/" : std::string()) + name;
    const bool there = Set(named) || env.exists(path);
    wayland = there && AnyConnects(env, {"unix:" + path});
    if (there && !wayland && Set(named)) silent += (silent.empty() ? "" : "; ") + std::string("no Wayland compositor answers at ") + path;
  }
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
    c.reason = silent.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : silent;
  }
  return c;
}

}  // namespace engine
