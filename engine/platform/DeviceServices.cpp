/*
 * Answers questions about the machine (data directory, stored identifier, network route, language,
 * build version) and opens web pages in the browser. Answers come from environment variables, from
 * /proc and /sys, and from a file in the data directory; route, locale and address parsing take
 * plain text, apart from the lookups that fetch it. The identifier, the reachability answer, its
 * override and the spawner are kept in function-local statics without locks, so callers must stay
 * on one thread. Only the failed-open flag is atomic, because a background thread sets it for the
 * next OpenURL to report.
 */
#include "engine/platform/DeviceServices.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/detail/SaveFiles.h"

#ifndef PHONERUN_VERSION
// Stands in only when the build does not define the version itself.
#define PHONERUN_VERSION "0.0.0"
#endif
#ifndef PHONERUN_DEVELOPMENT_BUILD
#define PHONERUN_DEVELOPMENT_BUILD 0
#endif

// Handed to the spawned process, so that xdg-open sees the same session variables as the game.
extern char** environ;

namespace engine {

namespace {

// An unset variable and one set to nothing both come back as an empty string, so callers need a
// single test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Accepts exactly what FreshId produces, 32 hex digits, and upper-case digits as well. The cast
// matters because isxdigit is undefined for negative char values.
bool IsHexId(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string FreshId() {
  std::random_device rd;  // the kernel's random source
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {  // 128 bits
    uint32_t v = rd();
    // Each pass emits one byte, low digit first, then shifts it out: a low byte of 0x1A gives
    // "a1". Four words of four bytes make the 32 digits that IsHexId demands when the file is read
    // back.
    for (int k = 0; k < 4; ++k) {
      id += hex[v & 0xF];
      id += hex[(v >> 4) & 0xF];
      v >>= 8;
    }
  }
  return id;
}

// Writes `text` to `path` through a temporary file renamed into place, so a
// crash leaves either the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& text) {
  // The temporary file sits beside the target because rename only replaces a file within one
  // filesystem.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure. The fsync comes before the rename, or the new name could
  // reach the disk ahead of its contents.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// The directory is remembered with the id, so a data directory that changes during the run leads
// to a new lookup instead of the old id.
struct IdCache {
  std::string dir;
  std::string id;
};
IdCache& Ids() {
  static IdCache c;
  return c;
}

// Reads a small file of /proc or /sys into a caller's buffer without touching the
// heap (the home menu asks for reachability every frame).
size_t ReadSmall(const char* path, char* buf, size_t cap) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t n = 0;
  // A read may return only part of the file, so this repeats until the end, an error or a full
  // buffer, keeping one byte for the terminator.
  while (n + 1 < cap) {
    const ssize_t r = ::read(fd, buf + n, cap - 1 - n);
    if (r <= 0) break;
    n += static_cast<size_t>(r);
  }
  ::close(fd);
  buf[n] = '\0';
  return n;
}

bool SysInterfaceUp(std::string_view name) {
  // The name becomes one component of a path, so a slash or a dot name would lead to some other
  // directory. The limit of 32 also keeps the whole path well inside the 96-byte buffer.
  if (name.empty() || name.size() > 32 || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return false;
  char path[96];
  std::snprintf(path, sizeof path, "/sys/class/net/%.*s/operstate", static_cast<int>(name.size()), name.data());
  char state[32];
  // The state file ends in a newline, so the comparison below looks at prefixes rather than whole
  // strings.
  if (ReadSmall(path, state, sizeof state) == 0) return false;
  // Tunnels and some virtual links report "unknown" while carrying traffic.
  return std::strncmp(state, "up", 2) == 0 || std::strncmp(state, "unknown", 7) == 0;
}

// Splits `line` on blanks into at most `max` fields; returns how many.
int Fields(std::string_view line, std::string_view* out, int max) {
  int n = 0;
  size_t i = 0;
  while (i < line.size() && n < max) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start equal to i and add no empty field. The views point into the
    // line, and fields beyond max are dropped.
    if (i > start) out[n++] = line.substr(start, i - start);
  }
  return n;
}

// One bad digit makes the whole value 0, as does empty text. For route flags that means "not up",
// so a malformed row never counts as a route.
unsigned long Hex(std::string_view s) {
  unsigned long v = 0;
  for (char c : s) {
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<unsigned long>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned long>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned long>(c - 'A' + 10);
    else return 0;
  }
  return v;
}

// The callback cannot stop the walk, so callers that have their answer must ignore the remaining
// lines. A last line without a newline is still delivered, and a final newline adds no extra empty
// line.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    f(text.substr(start, end - start));
    start = end + 1;
  }
}

constexpr unsigned long kRouteUp = 0x1;
constexpr unsigned long kRouteReject = 0x200;

struct ReachCache {
  // A negative time means that nothing has been checked yet.
  double checkedAt = -1;
  NetworkReachability answer = NetworkReachability::NotReachable;
};
ReachCache& Reach() {
  static ReachCache c;
  return c;
}

// Set by the thread that waits for xdg-open and cleared by OpenURL when it logs. Several failures
// between two calls merge into one warning.
std::atomic<bool> g_openFailed{false};

// Outside text shown in a log line: one line, printable, bounded.
std::string Printable(std::string_view s) {
  std::string out;
  // A control character such as a newline would break the log line, so it becomes a question mark.
  // The cast keeps UTF-8 bytes, which may be negative as char, from being taken for control
  // characters.
  for (char c : s.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

// While this slot is empty OpenURL uses SpawnXdgOpen; a function set here receives the same
// argument list instead.
DeviceServices::Spawner& SpawnerSlot() {
  static DeviceServices::Spawner s;
  return s;
}

#ifdef __EMSCRIPTEN__
// In a browser the page opens in a new tab; the address was checked to be a web page.
bool SpawnXdgOpen(const std::vector<std::string>& args) {
  // The address is the second argument; the first is the program name, which has no use in a
  // browser.
  if (args.size() < 2) return false;
  return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener,noreferrer") !== undefined ? 1 : 0; },
                    args[1].c_str()) != 0;
}
#else
// True means only that the process started; whether the page opened is known later, from its exit
// status. The arguments go to the program as an array, so no shell parses the address on the way.
bool SpawnXdgOpen(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // These pointers borrow from args, which outlives the spawn call below.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser's chatter stays out of the game's console.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // xdg-open hands the page to the browser and exits; reap it off the main thread.
  // The log is the main thread's: a failure is told at the next call.
  std::thread([pid] {
    // A signal may interrupt the wait, hence the retry. If waitpid fails for another reason,
    // status is still 0, which reads as a normal exit and raises no warning.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) g_openFailed.store(true);
  }).detach();
  return true;
}
#endif

}  // namespace

// The first usable source wins: the game's own variable exactly as given, then XDG_DATA_HOME if
// absolute, then the home directory. An empty result means there is nowhere to store anything, and
// callers must check for it.
std::string DeviceServices::DataDirectory() {
  if (std::string d = Env("PHONERUN_DATA_DIR"); !d.empty()) return d;
  if (std::string x = Env("XDG_DATA_HOME"); !x.empty() && x.front() == '/') return x + "/phonerun";
  std::string home = Env("HOME");
  if (home.empty()) {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The entry's strings live in buffer, so the path is copied into home before the buffer goes
    // away.
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  return home.empty() ? std::string() : home + "/.local/share/phonerun";
}

std::string DeviceServices::DeviceUniqueIdentifier() {
  IdCache& cache = Ids();
  const std::string dir = DataDirectory();
  // The id counts as current only for the directory it was obtained for. This also keeps an id
  // that could not be stored stable for the rest of the run.
  if (!cache.id.empty() && cache.dir == dir) return cache.id;
  cache.dir = dir;
  const std::string path = dir + "/device-id";

  std::ifstream in;
  if (!dir.empty()) in.open(path);
  std::string stored;
  if (in && std::getline(in, stored) && IsHexId(stored)) {
    cache.id = stored;
    return cache.id;
  }
  // The stream is still good only if a line was read and failed the check. A missing or empty file
  // has already put it in a failed state, so a first run draws its id without this warning.
  if (in) Debug::LogWarning("[Device] " + path + " is not a device identifier; a new one is drawn");
  cache.id = FreshId();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (!dir.empty() && WriteAtomically(path, cache.id + "\n")) {
    detail::SaveWritten();
  } else {
    Debug::LogWarning("[Device] cannot store the device identifier in " + dir + "; it holds for this run only");
  }
  return cache.id;
}

bool DeviceServices::HasDefaultRoute(std::string_view v4, std::string_view v6, bool (*interfaceUp)(std::string_view)) {
  bool found = false;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  ForEachLine(v4, [&](std::string_view line) {
    std::string_view f[8];
    // Rows that are too short and the heading row are skipped. Once a route is found, the
    // remaining rows fall through here as well.
    if (found || Fields(line, f, 8) < 8 || f[0] == "Iface") return;
    const unsigned long flags = Hex(f[3]);
    // A default route has an all-zero destination and an all-zero mask; the destination alone is
    // not enough. With flags "0003" the up bit 0x1 is set and the reject bit 0x200 is clear, so
    // the row counts if its interface is also up.
    if (f[1] == "00000000" && f[7] == "00000000" && (flags & kRouteUp) && !(flags & kRouteReject) && f[0] != "lo" &&
        interfaceUp(f[0]))
      found = true;
  });
  // Destination PrefixLen Source SrcPrefixLen NextHop Metric RefCnt Use Flags Iface
  ForEachLine(v6, [&](std::string_view line) {
    std::string_view f[10];
    if (found || Fields(line, f, 10) < 10) return;
    const unsigned long flags = Hex(f[8]);
    // IPv6 rows carry a prefix length instead of a mask, so a length of "00" marks the default
    // route. The reject test matters here because an unreachable default entry can be listed like
    // a real one.
    if (f[0] == "00000000000000000000000000000000" && f[1] == "00" && (flags & kRouteUp) && !(flags & kRouteReject) &&
        f[9] != "lo" && interfaceUp(f[9]))
      found = true;
  });
  return found;
}

namespace {
std::optional<NetworkReachability>& ReachabilityOverride() {
  static std::optional<NetworkReachability> answer;
  return answer;
}
}  // namespace

// An empty optional removes the override and brings back the real check.
void DeviceServices::SetReachability(std::optional<NetworkReachability> answer) { ReachabilityOverride() = answer; }

NetworkReachability DeviceServices::InternetReachability() {
  // The override and the offline variable are consulted before the cache and never stored in it,
  // so removing either takes effect on the next call.
  if (const auto& forced = ReachabilityOverride()) return *forced;
  if (const char* off = std::getenv("PHONERUN_OFFLINE"); off && std::strcmp(off, "1") == 0)
    return NetworkReachability::NotReachable;
  ReachCache& c = Reach();
  const double now = Time::unscaledTimeAsDouble();
  // An answer is reused for under a second: one taken at 10.0 serves a call at 10.9, but a call at
  // 11.0 checks again. The middle test forces a new check if the clock has gone back, which would
  // otherwise freeze the old answer.
  if (c.checkedAt >= 0 && now >= c.checkedAt && now - c.checkedAt < 1.0) return c.answer;
  c.checkedAt = now;
#ifdef __EMSCRIPTEN__
  // A browser knows only whether it is online, not over which kind of network.
  c.answer = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                               : NetworkReachability::NotReachable;
#else
  char v4[8192], v6[8192];
  ReadSmall("/proc/net/route", v4, sizeof v4);
  ReadSmall("/proc/net/ipv6_route", v6, sizeof v6);
  c.answer = HasDefaultRoute(v4, v6, &SysInterfaceUp) ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                       : NetworkReachability::NotReachable;
#endif
  return c.answer;
}

std::string DeviceServices::ApplicationVersion() { return PHONERUN_VERSION; }

bool DeviceServices::IsDevelopmentBuild() { return PHONERUN_DEVELOPMENT_BUILD != 0; }

SystemLanguage DeviceServices::LanguageFromLocale(std::string_view locale) {
  // language[_TERRITORY][.codeset][@modifier], or a tag like zh-Hant-TW.
  std::string lang, rest;
  size_t i = 0;
  // Letters up to the first separator form the language and the rest is kept up to a dot or at
  // sign, all in lower case. "pt_BR.UTF-8" gives "pt" and "br"; "zh-Hant-TW" gives "zh" and
  // "hant-tw".
  while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
  if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
    ++i;
    while (i < locale.size() && locale[i] != '.' && locale[i] != '@')
      rest += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
  }
  struct Entry {
    const char* code;
    SystemLanguage language;
  };
  // Codes are compared whole, so a three-letter code never matches by its first two letters. "iw"
  // and "in" are the older codes for Hebrew and Indonesian. Chinese is absent because it needs the
  // second part and is handled before the search.
  static constexpr Entry kCodes[] = {
      {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
      {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
      {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},
      {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
      {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},
      {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
      {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
      {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese}, {"hu", SystemLanguage::Hungarian},
      {"hi", SystemLanguage::Hindi},
  };
  if (lang == "zh") {
    // The script is matched as a prefix because a territory may follow it, and it outranks that
    // territory: "zh-Hans-HK" has the rest "hans-hk", which is not equal to "hk", and so comes out
    // as Simplified.
    if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo") return SystemLanguage::ChineseTraditional;
    if (rest.starts_with("hans") || rest == "cn" || rest == "sg") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  for (const Entry& e : kCodes)
    if (lang == e.code) return e.language;
  return SystemLanguage::Unknown;  // "C", "POSIX", empty, or a language the game has no name for
}

SystemLanguage DeviceServices::GetSystemLanguage() {
  // POSIX order for messages; GNU's LANGUAGE list wins unless the locale is "C".
  std::string locale = Env("LC_ALL");
  if (locale.empty()) locale = Env("LC_MESSAGES");
  if (locale.empty()) locale = Env("LANG");
  const bool plain = locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
  if (!plain) {
    const std::string list = Env("LANGUAGE");
    // Only the first entry of the colon-separated list is tried. With LANG=en_US.UTF-8 and
    // LANGUAGE=de:fr the answer is German; if the first entry is unknown, the locale decides.
    const std::string first = list.substr(0, list.find(':'));
    if (!first.empty()) {
      const SystemLanguage l = LanguageFromLocale(first);
      if (l != SystemLanguage::Unknown) return l;
    }
  }
  return LanguageFromLocale(locale);
}

const char* DeviceServices::LanguageName(SystemLanguage l) {
  // Indexed by the numeric value of the enum, so the order here must follow those values and a new
  // language needs its name at the matching position.
  static constexpr const char* kNames[] = {
      "Afrikaans", "Arabic",   "Basque",  "Belarusian", "Bulgarian", "Catalan",   "Chinese",    "Czech",
      "Danish",    "Dutch",    "English", "Estonian",   "Faroese",   "Finnish",   "French",     "German",
      "Greek",     "Hebrew",   "Icelandic", "Indonesian", "Italian", "Japanese",  "Korean",     "Latvian",
      "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian",   "SerboCroatian", "Slovak",
      "Slovenian", "Spanish",  "Swedish", "Thai",       "Turkish",   "Ukrainian", "Vietnamese", "ChineseSimplified",
      "ChineseTraditional", "Unknown", "Hungarian", "Hindi"};
  const auto i = static_cast<size_t>(l);
  // A value beyond the table, including a negative one turned into a huge index, falls back to
  // "Unknown".
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

bool DeviceServices::IsWebAddress(std::string_view url) {
  if (url.size() > 2048) return false;
  size_t hostStart = 0;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (startsWithNoCase("https://")) hostStart = 8;
  else if (startsWithNoCase("http://")) hostStart = 7;
  else return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;  // blanks and control characters
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::string_view authority = url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos
                                                                                            : hostEnd - hostStart);
  const size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

void DeviceServices::SetSpawner(Spawner spawner) { SpawnerSlot() = std::move(spawner); }

bool DeviceServices::OpenURL(std::string_view url) {
  // exchange reads and clears the flag in one step, so a failure set by the waiting thread at this
  // moment is not lost. It comes first so that the old failure is told even if the new address is
  // refused.
  if (g_openFailed.exchange(false)) Debug::LogWarning("[Device] xdg-open could not open the last web page");
  if (!IsWebAddress(url)) {
    Debug::LogWarning("[Device] refused to open \"" + Printable(url) + "\": only http and https pages open");
    return false;
  }
  const std::vector<std::string> argv = {"xdg-open", std::string(url)};
  const bool started = SpawnerSlot() ? SpawnerSlot()(argv) : SpawnXdgOpen(argv);
  // The address can be logged as it is here, since IsWebAddress has already ruled out control
  // characters and limited its length.
  if (!started) Debug::LogWarning("[Device] could not start xdg-open to open " + std::string(url));
  return started;
}

}  // namespace engine
