/*
 * Reads files and JSON within fixed limits and turns every refusal into a short log line.
 * ReadJsonFile chains the two main steps: ReadFileBounded loads the bytes, then ParseJsonBounded
 * builds the tree with a depth check. Loaders then pull values out with the Read functions, which
 * throw JsonLoadError carrying the JsonPath of the bad value, and LogLoadError prints such an
 * error. Text quoted from the input goes through ShowText, so one odd value cannot flood the log.
 */
#include "engine/resources/BoundedReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Thrown from the parser callback to abandon a parse. It is not a std::exception, so only its own
// handler in ParseJsonBounded takes it.
struct TooDeep {
  int depth;
};

// The library's messages may quote what it read last (a settings file's key, or a
// 400-digit number): the quotes are cut to a few dozen characters and the trailing
// "last read" part is dropped.
std::string Sanitise(std::string_view message) {
  if (const size_t cut = message.find("; last read:"); cut != std::string_view::npos) message = message.substr(0, cut);
  std::string out;
  size_t at = 0;
  // Each turn copies the text before a quote, then the shortened quote. An unpaired quote ends the
  // loop, and the rest is appended as it stands.
  while (at < message.size()) {
    const size_t open = message.find('\'', at);
    if (open == std::string_view::npos) break;
    const size_t close = message.find('\'', open + 1);
    if (close == std::string_view::npos) break;
    out += message.substr(at, open - at);
    out += '\'';
    const std::string_view quoted = message.substr(open + 1, close - open - 1);
    out += ShowText(quoted);
    out += '\'';
    at = close + 1;
  }
  out += message.substr(at);
  // Caps the whole message, since unquoted text or many quotes can still be long.
  if (out.size() > 240) {
    out.resize(240);
    out += "...";
  }
  return out;
}

// Escapes as JSON Pointer does: "a/b" becomes "a~1b", so a slash inside a key is not taken for a
// level. A long key is cut first, so the result is for reading, not for looking the value up.
void AppendEscaped(std::string& out, std::string_view key) {
  const std::string shown = ShowText(key);
  for (char c : shown) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
}

}  // namespace

void JsonPath::Append(std::string& out) const {
  // Parents write first, so the path comes out from the root down to this node.
  if (_parent) _parent->Append(out);
  switch (_kind) {
    case Kind::Root: break;
    // A prefix of "/" adds nothing, because the next key brings its own slash: "/" then "a" gives
    // "/a", not "//a".
    case Kind::Prefix: out += _key == "/" ? std::string_view() : _key; break;
    case Kind::Key:
      out += '/';
      AppendEscaped(out, _key);
      break;
    case Kind::Index:
      out += '/';
      out += std::to_string(_index);
      break;
  }
}

std::string JsonPath::ToString() const {
  std::string out;
  Append(out);
  return out.empty() ? std::string("/") : out;
}

// Counts input bytes, not output characters: a newline becomes the four characters \x0a but counts
// once. Text of exactly kShownChars bytes gets no dots, as the limit is tested only when another
// byte follows.
std::string ShowText(std::string_view text) {
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (shown >= kShownChars) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
    ++shown;
  }
  return out;
}

// Arrays and objects are described by their size alone, so a large subtree is never dumped into a
// message.
std::string ShowValue(const Json& j) {
  switch (j.type()) {
    case Json::value_t::array: return "an array of " + std::to_string(j.size());
    case Json::value_t::object: return "an object of " + std::to_string(j.size()) + " members";
    case Json::value_t::string: return "\"" + ShowText(j.get_ref<const std::string&>()) + "\"";
    default: return ShowText(j.dump());
  }
}

// `out` holds the whole file on success and is empty on failure, never a partial read.
bool ReadFileBounded(const std::string& path, std::string& out, size_t maxBytes, std::string* why) {
  out.clear();
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    out.clear();
    return false;
  };
  // Opened without waiting, so a pipe or a device put where a file should be is
  // refused at once instead of blocking the game on its first read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("cannot open the file");
  struct Closer {
    int fd;
    // Closes the descriptor on every return below.
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the answer concerns the same file that
  // is read next, even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a regular file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail("the file is " + std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(maxBytes));
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = read(fd, out.data() + got, out.size() - got);
    // A signal interrupted the read before any bytes came; try again.
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file ended before its measured size.
    if (n <= 0) return fail("the file could not be read whole");
    got += static_cast<size_t>(n);
  }
  // A file that grew since it was measured is not read past that size.
  char extra;
  // One byte past the end is enough to tell. A special file that reports size 0 but has content is
  // refused here too.
  if (read(fd, &extra, 1) > 0) return fail("the file grew while it was read");
  return true;
}

bool ParseJsonBounded(std::string_view text, Json& out, std::string_view what, std::string_view prefix, const ReadLimits& limits) {
  auto log = [&](const std::string& reason) {
    Debug::LogError(std::string(prefix) + " " + std::string(what) + ": " + reason);
    return false;
  };
  if (text.size() > limits.maxBytes)
    return log("the text is " + std::to_string(text.size()) + " bytes, over the limit of " + std::to_string(limits.maxBytes));
  const int maxDepth = limits.maxDepth;
  // The parser itself keeps its own stack, but the tree it builds is walked by
  // recursive code (loaders, dump): a container deeper than the limit stops the
  // parse at once, before that tree exists.
  const Json::parser_callback_t depthCheck = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    // The outermost container arrives with depth 0, so a limit of 2 accepts [[1]] and stops at the
    // third bracket of [[[1]]].
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
      throw TooDeep{depth};
    return true;
  };
  try {
    // Parsed into a local first, so `out` keeps its old value when the parse throws.
    Json parsed = Json::parse(text.begin(), text.end(), depthCheck);
    out = std::move(parsed);
    return true;
  } catch (const TooDeep& e) {
    return log("nested more than " + std::to_string(maxDepth) + " arrays and objects deep");
  } catch (const Json::parse_error& e) {
    return log("bad JSON at byte " + std::to_string(e.byte) + ": " + Sanitise(e.what()));
  } catch (const Json::out_of_range& e) {
    return log("a number is out of range: " + Sanitise(e.what()));
  } catch (const std::bad_alloc&) {
    return log("out of memory while parsing");
  } catch (const std::exception& e) {
    // Must stay the last handler: the library's errors and bad_alloc derive from std::exception
    // and would lose their own wording.
    return log(Sanitise(e.what()));
  }
}

bool ReadJsonFile(const std::string& path, Json& out, std::string_view prefix, const ReadLimits& limits) {
  std::string text, why;
  if (!ReadFileBounded(path, text, limits.maxBytes, &why)) {
    Debug::LogError(std::string(prefix) + " " + path + ": " + why);
    return false;
  }
  return ParseJsonBounded(text, out, path, prefix, limits);
}

// Accepts whole numbers written either way: 3 and 3.0 both give 3, while 3.5 throws.
int ReadInt(const Json& j, const JsonPath& at) {
  if (j.is_number_integer()) {
    // The library keeps non-negative parsed integers as unsigned. Each kind is compared in its own
    // type, so 3000000000 is refused instead of wrapping to a negative int.
    if (j.is_number_unsigned()) {
      const auto u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else {
      const auto s = j.get<int64_t>();
      if (s >= std::numeric_limits<int>::min() && s <= std::numeric_limits<int>::max()) return static_cast<int>(s);
    }
    throw JsonLoadError(at, "integer " + ShowValue(j) + " is out of range");
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Compared as doubles first: casting a double outside int's range is undefined.
    if (std::isfinite(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() &&
        d == std::floor(d))
      return static_cast<int>(d);
    throw JsonLoadError(at, "expected an integer, not " + ShowValue(j));
  }
  throw JsonLoadError(at, "expected an integer");
}

// Both ends are allowed values.
int ReadIntInRange(const Json& j, int lo, int hi, const JsonPath& at) {
  const int v = ReadInt(j, at);
  if (v < lo || v > hi)
    throw JsonLoadError(at, std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

float ReadFloat(const Json& j, const JsonPath& at) {
  if (!j.is_number()) throw JsonLoadError(at, "expected a number");
  const double d = j.get<double>();
  // Checked before narrowing: 1e39 is a valid double but beyond float. Tiny values are not refused
  // and may round to zero.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw JsonLoadError(at, "number " + ShowValue(j) + " is out of range");
  return static_cast<float>(d);
}

// Names match exactly, including case, and the first match wins. `names` must hold at least
// `count` strings.
int ReadEnumIndex(const Json& j, const char* const* names, int count, const JsonPath& at) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    for (int i = 0; i < count; ++i)
      if (s == names[i]) return i;
    throw JsonLoadError(at, "unknown enum value \"" + ShowText(s) + "\"");
  }
  if (j.is_number()) {
    // Goes through ReadInt, so 2.0 is accepted as index 2.
    const int v = ReadInt(j, at);
    if (v < 0 || v >= count)
      throw JsonLoadError(at, "enum value " + std::to_string(v) + " is outside 0.." + std::to_string(count - 1));
    return v;
  }
  throw JsonLoadError(at, "expected an enum name or integer");
}

// Checks the count, not the type: the library gives null a size of 0 and a plain number or string
// a size of 1.
void CheckSize(const Json& j, size_t max, const JsonPath& at) {
  if (j.size() > max)
    throw JsonLoadError(at, std::to_string(j.size()) + " elements, more than the " + std::to_string(max) + " allowed");
}

// Corrects and logs instead of throwing, so the caller can carry on: with 1 to 8 allowed, 0 gives
// 1 and 12 gives 8. Expects lo <= hi.
int BoundCount(int value, int lo, int hi, std::string_view what) {
  if (value >= lo && value <= hi) return value;
  const int safe = value < lo ? lo : hi;
  Debug::LogError(std::string(what) + " is " + std::to_string(value) + ": using " + std::to_string(safe) + " (" +
                  std::to_string(lo) + " to " + std::to_string(hi) + " allowed)");
  return safe;
}

void LogLoadError(std::string_view prefix, std::string_view what, const JsonLoadError& e) {
  // An empty pointer means the document's root and is shown as "/", as JsonPath::ToString does.
  Debug::LogError(std::string(prefix) + " " + std::string(what) + " at " + (e.pointer.empty() ? std::string("/") : e.pointer) +
                  ": " + e.what());
}

namespace detail {
void LogLibraryError(std::string_view prefix, std::string_view what, const std::exception& e) {
  // Running out of memory gets plain wording; other messages may quote the input, so they are
  // shortened by Sanitise.
  if (dynamic_cast<const std::bad_alloc*>(&e)) {
    Debug::LogError(std::string(prefix) + " " + std::string(what) + ": out of memory");
    return;
  }
  Debug::LogError(std::string(prefix) + " " + std::string(what) + ": " + Sanitise(e.what()));
}
}  // namespace detail

}  // namespace engine
