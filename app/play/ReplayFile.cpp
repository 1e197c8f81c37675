// The replay file: writing it, and reading it back under bounds. No game here, so
// that the fuzz target of the reader stands alone.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>
#include <system_error>
#include <sstream>

#include "app/play/Replay.h"

namespace phonerun_play {

namespace {

// These four words are the ones ReadReplay compares a touch line against, so a new action needs a
// word here and a branch there, or recordings that hold it will not read back.
const char* ActionName(engine::PointerAction a) {
  switch (a) {
    case engine::PointerAction::Down: return "down";
    case engine::PointerAction::Move: return "move";
    case engine::PointerAction::Up: return "up";
    case engine::PointerAction::Cancel: return "cancel";
  }
  // Reached only when the value is none of the four enumerators; the word is still one the reader
  // accepts.
  return "cancel";
}

// Some standard libraries (the web build's) have no floating-point to_chars and
// from_chars: there printf's and strtof's hexadecimal forms, which are as exact,
// write and read the same text.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PHONERUN_FLOAT_CHARCONV 1
#else
#define PHONERUN_FLOAT_CHARCONV 0
#endif

// The "0x" goes in front of the whole number, sign included, because to_chars writes the sign but
// no prefix: -3.0 becomes "0x-1.8p+1". ParseFloat strips the "0x" and leaves the minus to
// FromHexChars. Both branches must produce this same form, so that a file written by one build
// reads in another.
std::string HexFloat(float v) {
#if PHONERUN_FLOAT_CHARCONV
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex);
  // to_chars adds no terminating zero, so the text ends at res.ptr.
  return "0x" + std::string(buf, res.ptr);
#else
  char buf[48];
  // Widening a float to double is exact, so no bits are lost. For -3.0 this prints "-0x1.8p+1",
  // and the lines below move the minus behind the prefix.
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
  std::string_view s(buf);  // "[-]0x1.8p+1", or inf / nan
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  if (s.starts_with("0x")) s.remove_prefix(2);
  return std::string("0x") + (neg ? "-" : "") + std::string(s);
#endif
}

// A hexadecimal float without its "0x" ("1.8p+1", "-1.8p+1"), read whole.
bool FromHexChars(std::string_view w, float& v) {
#if PHONERUN_FLOAT_CHARCONV
  auto res = std::from_chars(w.data(), w.data() + w.size(), v, std::chars_format::hex);
  // The pointer check makes the whole word count: "1.8p+1z" parses up to the z and is refused.
  return res.ec == std::errc() && res.ptr == w.data() + w.size();
#else
  // from_chars takes a minus and then only digits; strtof would also take a plus,
  // spaces or "inf", so those are refused first.
  const bool neg = !w.empty() && w[0] == '-';
  if (neg) w.remove_prefix(1);
  // The cast matters because isxdigit is undefined for negative char values. Testing the first
  // character also refuses a second minus.
  if (w.empty() || w.size() > 40 || !(std::isxdigit(static_cast<unsigned char>(w[0])) || w[0] == '.')) return false;
  // strtof needs a terminated string, which a view into the file's text is not, and it needs the
  // "0x" back to read hexadecimal.
  const std::string text = std::string(neg ? "-0x" : "0x") + std::string(w);
  char* end = nullptr;
  v = std::strtof(text.c_str(), &end);
  // On overflow strtof returns infinity, where from_chars reports an error; both end in a refusal.
  return end == text.c_str() + text.size() && !std::isinf(v);
#endif
}

// The words of one line, at most `max` of them.
size_t Split(std::string_view line, std::string_view* words, size_t max) {
  // The words are views into `line`, so they last only as long as its text. A line with more than
  // `max` words returns max + 1, and only the first `max` are stored.
  size_t n = 0, i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    // Trailing spaces end here, without adding an empty word.
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (n == max) return max + 1;
    words[n++] = line.substr(start, i - start);
  }
  return n;
}

// Reads a whole word as an integer within lo..hi, both included. `out` changes only on success.
// from_chars takes no leading spaces, plus sign or "0x", so those are refused too.
template <class T>
bool ParseInt(std::string_view w, T& out, T lo, T hi, int base = 10) {
  T v{};
  auto res = std::from_chars(w.data(), w.data() + w.size(), v, base);
  if (res.ec != std::errc() || res.ptr != w.data() + w.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Accepts the minus on either side of the prefix: "-0x1.8p+1" is negated here, while HexFloat's
// "0x-1.8p+1" gets its sign from FromHexChars; both give -3. `out` changes only on success.
bool ParseFloat(std::string_view w, float& out, float lo, float hi) {
  bool neg = false;
  if (!w.empty() && w[0] == '-') {
    neg = true;
    w.remove_prefix(1);
  }
  if (w.size() < 3 || w[0] != '0' || (w[1] != 'x' && w[1] != 'X')) return false;
  w.remove_prefix(2);
  float v = 0;
  if (!FromHexChars(w, v)) return false;
  if (neg) v = -v;
  if (!(v >= lo && v <= hi)) return false;  // also refuses NaN
  out = v;
  return true;
}

}  // namespace

// Walks the steps from the front, so they must be in frame order. With steps at frames 0 and 100,
// frame 99 still gets the first and frame 100 the second. If two steps name the same frame, the
// later one in the list wins.
float Replay::StepAt(int f) const {
  float dt = steps.empty() ? 1.0f / 60.0f : steps.front().dt;
  for (const ReplayStep& s : steps) {
    if (s.frame > f) break;
    dt = s.dt;
  }
  return dt;
}

// Merges three lists that must each be in frame order already, since ReadReplay rejects a frame
// lower than the one before it. Back presses of a frame come before its touches, whatever order
// they happened in.
std::string WriteReplay(const Replay& r) {
  std::ostringstream o;
  o << "phonerun-replay " << Replay::VERSION << "\n";
  o << "seed " << r.seed << "\n";
  o << "level " << r.level << "\n";
  o << "screen " << r.width << " " << r.height << "\n";
  o << "start " << r.start << " " << (r.adOverlay ? 1 : 0) << "\n";
  // One record a line, in frame order: a frame's step, then its back presses and touches.
  size_t d = 0, b = 0, t = 0;
  while (d < r.steps.size() || b < r.backPresses.size() || t < r.touches.size()) {
    // A finished list reports INT32_MAX, beyond any frame the reader accepts, so the lists still
    // holding records go first.
    const int fd = d < r.steps.size() ? r.steps[d].frame : INT32_MAX;
    const int fb = b < r.backPresses.size() ? r.backPresses[b] : INT32_MAX;
    const int ft = t < r.touches.size() ? r.touches[t].frame : INT32_MAX;
    // Ties go to the step, then to the back press: with all three at frame 12 the lines come out
    // as dt, back, touch.
    if (fd <= fb && fd <= ft) {
      o << "dt " << fd << " " << HexFloat(r.steps[d++].dt) << "\n";
    } else if (fb <= ft) {
      o << "back " << r.backPresses[b++] << "\n";
    } else {
      const ReplayTouch& e = r.touches[t++];
      o << "touch " << e.frame << " " << ActionName(e.event.action) << " " << e.event.fingerId << " "
        << HexFloat(e.event.position.x) << " " << HexFloat(e.event.position.y) << (e.event.isMouse ? " mouse" : "") << "\n";
    }
  }
  o << "end " << r.frames << " " << HashText(r.hash) << "\n";
  return o.str();
}

// Truncates whatever is at `path` without asking; MayRecordOver is a separate check for the caller
// to make first. Binary mode keeps line ends as a plain newline on every platform.
bool SaveReplay(const std::string& path, const Replay& r, std::string* error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  const std::string text = WriteReplay(r);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a write that fails only then is still seen by the test below. A
  // failed open also leaves the stream in its failed state.
  f.close();
  if (!f) {
    if (error) *error = path + ": could not be written";
    return false;
  }
  return true;
}

// Fills a local Replay and moves it into `out` only at the end, so a rejected file leaves `out` as
// it was. The version line must come first and the end line last.
bool ReadReplay(std::string_view text, Replay& out, std::string* error) {
  Replay r;
  int lineNo = 0;
  bool header = false, ended = false, haveSeed = false, haveLevel = false;
  // Shared by dt, touch and back lines, so frames may repeat but never go down across all three
  // kinds.
  int lastFrame = 0;
  int lastEventFrame = -1;  // of the touches and back presses: the end must come after them
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  if (text.size() > Replay::MAX_BYTES) return fail("the file is larger than " + std::to_string(Replay::MAX_BYTES) + " bytes");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // A last line without a newline runs to the end of the text.
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > Replay::MAX_LINE) return fail("longer than " + std::to_string(Replay::MAX_LINE) + " characters");
    if (line.empty()) continue;
    if (ended) return fail("text after the end line");
    std::string_view w[8];
    // Seven words is the longest record, a touch with "mouse". An eighth makes Split return 8,
    // which the next line refuses.
    const size_t n = Split(line, w, 7);
    if (n > 7) return fail("too many words");
    if (!header) {
      int v = 0;
      // The version is parsed over a wide range so that another version gets its own message
      // instead of "not a phonerun replay".
      if (n != 2 || w[0] != "phonerun-replay" || !ParseInt(w[1], v, 0, 1 << 20)) return fail("not a phonerun replay");
      if (v != Replay::VERSION) return fail("replay version " + std::to_string(v) + " (this game reads " +
                                            std::to_string(Replay::VERSION) + ")");
      header = true;
      continue;
    }
    const std::string_view kind = w[0];
    if (kind == "seed") {
      // The type is spelled out because the plain 0 would otherwise deduce int and clash with
      // uint64_t.
      if (n != 2 || !ParseInt<uint64_t>(w[1], r.seed, 0, UINT64_MAX)) return fail("seed is not a whole number");
      haveSeed = true;
    } else if (kind == "level") {
      if (n != 2 || !ParseInt(w[1], r.level, 1, 1000000)) return fail("level is not between 1 and 1000000");
      haveLevel = true;
    } else if (kind == "screen") {
      if (n != 3 || !ParseInt(w[1], r.width, 1, 8192) || !ParseInt(w[2], r.height, 1, 8192))
        return fail("screen is not two sizes between 1 and 8192");
    } else if (kind == "start") {
      int overlay = 0;
      if (n != 3 || (w[1] != "none" && w[1] != "auto") || !ParseInt(w[2], overlay, 0, 1))
        return fail("start: expected none or auto, then 0 or 1");
      r.start = std::string(w[1]);
      r.adOverlay = overlay == 1;
    } else if (kind == "dt" || kind == "touch" || kind == "back") {
      int frame = 0;
      if (n < 2 || !ParseInt(w[1], frame, 0, Replay::MAX_FRAMES - 1)) return fail(std::string(kind) + ": bad frame");
      if (frame < lastFrame) return fail(std::string(kind) + ": frame " + std::to_string(frame) + " comes after frame " +
                                         std::to_string(lastFrame));
      lastFrame = frame;
      // The limit covers the three lists together and is tested before each record is added, which
      // bounds the memory a file can claim.
      if (r.steps.size() + r.touches.size() + r.backPresses.size() >= Replay::MAX_RECORDS)
        return fail("more than " + std::to_string(Replay::MAX_RECORDS) + " records");
      if (kind == "dt") {
        ReplayStep s;
        s.frame = frame;
        if (n != 3 || !ParseFloat(w[2], s.dt, 0.0f, Replay::MAX_DT)) return fail("dt: the step is not a hexadecimal float in 0..1 s");
        // With the first step at frame 0, StepAt has a recorded step for every frame.
        if (r.steps.empty() && frame != 0) return fail("dt: the first step is not at frame 0");
        r.steps.push_back(s);
      } else if (kind == "back") {
        if (n != 2) return fail("back: extra words");
        r.backPresses.push_back(frame);
        lastEventFrame = frame;
      } else {
        ReplayTouch t;
        t.frame = frame;
        if (n != 6 && n != 7) return fail("touch: expected frame, action, finger, x, y");
        if (w[2] == "down") t.event.action = engine::PointerAction::Down;
        else if (w[2] == "move") t.event.action = engine::PointerAction::Move;
        else if (w[2] == "up") t.event.action = engine::PointerAction::Up;
        else if (w[2] == "cancel") t.event.action = engine::PointerAction::Cancel;
        else return fail("touch: the action is not down, move, up or cancel");
        if (!ParseInt(w[3], t.event.fingerId, -1000000, 1000000)) return fail("touch: bad finger");
        if (!ParseFloat(w[4], t.event.position.x, -Replay::MAX_COORD, Replay::MAX_COORD) ||
            !ParseFloat(w[5], t.event.position.y, -Replay::MAX_COORD, Replay::MAX_COORD))
          return fail("touch: the position is not two hexadecimal floats within the screen's reach");
        if (n == 7 && w[6] != "mouse") return fail("touch: the last word is not 'mouse'");
        t.event.isMouse = n == 7;
        r.touches.push_back(t);
        lastEventFrame = frame;
      }
    } else if (kind == "end") {
      // The length is checked apart because from_chars would also take a shorter number; HashText
      // pads to 16 digits to match.
      if (n != 3 || !ParseInt(w[1], r.frames, 0, Replay::MAX_FRAMES) || w[2].size() != 16 ||
          !ParseInt<uint64_t>(w[2], r.hash, 0, UINT64_MAX, 16))
        return fail("end: expected frames and a 16-digit hash");
      // `frames` is a count and events hold indexes from 0, so a touch at frame 1799 needs at
      // least 1800 frames. With no events, 0 frames is accepted.
      if (r.frames <= lastEventFrame)
        return fail("end: fewer frames than recorded");
      ended = true;
    } else {
      return fail("unknown record '" + std::string(kind.substr(0, 20)) + "'");
    }
  }
  if (!header) return fail("empty file");
  if (!haveSeed || !haveLevel) return fail("the seed or the level is missing");
  if (!ended) return fail("the end line is missing (the recording stopped early)");
  // Without dt lines the run plays at 60 frames a second, and `steps` is never empty in a replay
  // that was read.
  if (r.steps.empty()) r.steps.push_back({0, 1.0f / 60.0f});
  out = std::move(r);
  return true;
}

std::string HashText(uint64_t h) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool LoadReplay(const std::string& path, Replay& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot be opened";
    return false;
  }
  std::string text;
  char buf[65536];
  // The last read usually comes up short and fails, yet its bytes still count: 70000 bytes arrive
  // as 65536 and then 4464. The read after that gets nothing and ends the loop.
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    text.append(buf, static_cast<size_t>(f.gcount()));
    // Tested after each chunk, so an oversized file is dropped at most one buffer past the limit.
    if (text.size() > Replay::MAX_BYTES) {
      if (error) *error = path + ": larger than " + std::to_string(Replay::MAX_BYTES) + " bytes";
      return false;
    }
  }
  std::string why;
  if (!ReadReplay(text, out, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

// The save is checked before `force` is looked at, so `force` cannot override that refusal.
bool MayRecordOver(const std::string& path, const std::string& savePath, bool force, std::string* why) {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& reason) {
    if (why) *why = path + " " + reason;
    return false;
  };
  std::error_code ec;
  // Compared as absolute paths without links, so "./prefs.sqlite3" or a link to the
  // save is the save too; the file need not exist yet.
  const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (!savePath.empty()) {
    const fs::path save = fs::weakly_canonical(fs::absolute(savePath, ec), ec);
    // The empty suffix is the save itself; the others are the side files SQLite keeps next to a
    // database.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      if (target == fs::path(save.string() + suffix)) return refuse("is the player's save; refusing to record over it");
  }
  // symlink_status does not follow links, so a link whose target is gone still counts as something
  // there.
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st)) return true;
  if (fs::is_directory(fs::status(path, ec))) return refuse("is a folder");
  if (!force) return refuse("exists; --force records over a replay");
  std::ifstream f(path, std::ios::binary);
  // Exactly the length of "phonerun-replay " with its space. The array has no terminator, so the
  // comparison uses the count read; an empty or shorter file fails to match and is refused.
  char head[16] = {};
  f.read(head, sizeof head);
  if (!fs::is_regular_file(fs::status(path, ec)) || std::string_view(head, static_cast<size_t>(f.gcount())) != "phonerun-replay ")
    return refuse("is not a replay; refusing to record over it");
  return true;
}

}  // namespace phonerun_play
