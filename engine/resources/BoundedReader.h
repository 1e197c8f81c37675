// The one place where the engine turns a file's bytes into values: files read up to
// a size, JSON parsed with its nesting checked while it is read (before a deep tree
// is built) and every error of the JSON library caught, enums and counts checked
// against what the game can use, and error lines that name the file, the JSON
// pointer and the reason without ever printing a whole bad value. Every loader of
// authored or stored bytes goes through here (templates, scenes, records, assets).
#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

constexpr size_t kMaxJsonBytes = 4u << 20;   // of one JSON file
constexpr int kMaxJsonDepth = 64;            // arrays and objects inside one another
constexpr size_t kMaxListElements = 65536;   // elements of one list field
constexpr size_t kShownChars = 40;           // of a bad value in an error line

// What one file may hold. The defaults fit every authored file with a wide margin
// (the largest map is about 140 KB and 16 containers deep).
struct ReadLimits {
  size_t maxBytes = kMaxJsonBytes;
  int maxDepth = kMaxJsonDepth;
};

// A place in a JSON document ("/children/3/components/0"). Each level lives on the
// reader's stack and points at its parent, so descending copies no text; the
// pointer is only written out when an error names it.
class JsonPath {
 public:
  JsonPath() = default;  // the document itself
  // A document read from somewhere inside a larger one: `prefix` is that place's pointer.
  explicit JsonPath(std::string_view prefix) : _key(prefix), _kind(Kind::Prefix) {}
  JsonPath(const JsonPath& parent, std::string_view key) : _parent(&parent), _key(key), _kind(Kind::Key) {}
  JsonPath(const JsonPath& parent, size_t index) : _parent(&parent), _index(index), _kind(Kind::Index) {}
  JsonPath(const JsonPath& parent, int index) : JsonPath(parent, static_cast<size_t>(index < 0 ? 0 : index)) {}
  // A level keeps a pointer to its parent: a temporary parent would be gone at once.
  JsonPath(JsonPath&&, std::string_view) = delete;
  JsonPath(JsonPath&&, size_t) = delete;
  JsonPath(JsonPath&&, int) = delete;

  // "/a/0/b" with "~" and "/" escaped as JSON pointers do and long keys cut; "/" for the root.
  std::string ToString() const;

 private:
  enum class Kind : uint8_t { Root, Prefix, Key, Index };
  void Append(std::string& out) const;
  const JsonPath* _parent = nullptr;
  std::string_view _key;
  size_t _index = 0;
  Kind _kind = Kind::Root;
};

// A load failure at a JSON pointer inside a file; caught by GuardedRead.
struct JsonLoadError : std::runtime_error {
  JsonLoadError(std::string pointer_, const std::string& reason) : std::runtime_error(reason), pointer(std::move(pointer_)) {}
  JsonLoadError(const JsonPath& at, const std::string& reason) : std::runtime_error(reason), pointer(at.ToString()) {}
  std::string pointer;
};

// Text from a file as an error line may show it: cut to kShownChars, control
// characters escaped (a newline in a name cannot forge a second log line).
std::string ShowText(std::string_view text);
// A value as an error line may show it: scalars as short text, arrays and objects by
// their size only (never rendered, however deep or long).
std::string ShowValue(const Json& j);

// Reads a whole file of at most `maxBytes`. On failure `why` (when given) says why:
// it could not be opened, or how large it is against the limit (checked before reading).
bool ReadFileBounded(const std::string& path, std::string& out, size_t maxBytes, std::string* why = nullptr);

// Parses JSON text within `limits`: too many bytes, nesting past the depth (refused
// while parsing), syntax errors, numbers no double can hold (1e400) and anything
// else the library raises give one log line "<prefix> <what>: <reason>" and false.
bool ParseJsonBounded(std::string_view text, Json& out, std::string_view what, std::string_view prefix = "[Resources]",
                      const ReadLimits& limits = {});

// Reads and parses a JSON file within `limits`; one log line (the file and why) on any failure.
bool ReadJsonFile(const std::string& path, Json& out, std::string_view prefix = "[Resources]", const ReadLimits& limits = {});

// Checked reads of single values; each throws JsonLoadError naming `at`.
// An integer that fits an int (a whole-valued number like 3.0 counts).
int ReadInt(const Json& j, const JsonPath& at);
// An integer in [lo, hi]: counts and sizes a file asks for, bounded before anything is allocated.
int ReadIntInRange(const Json& j, int lo, int hi, const JsonPath& at);
// A finite number that fits a float.
float ReadFloat(const Json& j, const JsonPath& at);
// An enum given by name (one of `names`) or by index in [0, count).
int ReadEnumIndex(const Json& j, const char* const* names, int count, const JsonPath& at);
// A container of at most `max` elements.
void CheckSize(const Json& j, size_t max, const JsonPath& at);

// Clamps a count that came from a file to [lo, hi]; one log line "<what> is N: using M" when it had to.
int BoundCount(int value, int lo, int hi, std::string_view what);

// One log line for a load failure: "<prefix> <what> at <pointer>: <reason>".
void LogLoadError(std::string_view prefix, std::string_view what, const JsonLoadError& e);

// Runs `read` and turns whatever it raises (a JsonLoadError, an error of the JSON
// library, running out of memory, any other exception) into one log line; false then.
template <class F>
bool GuardedRead(std::string_view prefix, std::string_view what, F&& read);

namespace detail {
void LogLibraryError(std::string_view prefix, std::string_view what, const std::exception& e);
}

template <class F>
bool GuardedRead(std::string_view prefix, std::string_view what, F&& read) {
  try {
    read();
    return true;
  } catch (const JsonLoadError& e) {
    LogLoadError(prefix, what, e);
  } catch (const std::exception& e) {
    detail::LogLibraryError(prefix, what, e);
  }
  return false;
}

}  // namespace engine
