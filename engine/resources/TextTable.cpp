/*
 * Fills a text table from the JSON parser's events, without building a document. ReadTextTable
 * checks the size, then sax_parse drives a TableReader, which tracks nesting in _depth (0 before
 * the root, 1 among the top-level members) and writes into the caller's map as it goes. A handler
 * that returns false stops the parse, so ReadTextTable has to empty the map again on failure.
 */
#include "engine/resources/TextTable.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Streams the table's members straight into the map: texts at the top level are
// kept, anything else is counted and stepped over.
class TableReader {
 public:
  TableReader(TextTable& out, const TextTableLimits& limits) : _out(out), _limits(limits) {}

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  bool string(Json::string_t& s) {
    if (_depth != 1) return Value();
    // An over-long text or key is skipped before the lookup, so an earlier entry under the same
    // key stays.
    if (s.size() > _limits.maxTextBytes || _key.size() > _limits.maxKeyBytes) return Skip();
    auto it = _out.find(_key);
    if (it == _out.end()) {
      // The limit is tested for new keys only: with 4096 entries kept, a duplicate still replaces
      // its text, while one more distinct key refuses the table.
      if (_out.size() >= _limits.maxEntries) return Fail("more than " + std::to_string(_limits.maxEntries) + " entries");
      // Moving _key away is fine because key() sets it again before the next top-level value.
      _out.emplace(std::move(_key), std::move(s));
    } else {
      it->second = std::move(s);
    }
    return true;
  }
  bool key(Json::string_t& k) {
    if (_depth == 1) _key = std::move(k);
    return true;
  }
  bool start_object(std::size_t) { return Open(); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) {
    if (_depth == 0) return Fail("expected an object of key -> text");
    return Open();
  }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // The parser's message ends with the text it last read; the log gets where and why only.
    std::string why = e.what();
    if (const size_t cut = why.find("; last read:"); cut != std::string::npos) why.resize(cut);
    return Fail("bad JSON at byte " + std::to_string(position) + ": " + why);
  }

  const std::string& failure() const { return _failure; }
  size_t skipped() const { return _skipped; }
  const std::string& firstSkipped() const { return _firstSkipped; }

 private:
  bool Value() {
    if (_depth == 0) return Fail("expected an object of key -> text");
    // Inside a skipped container nothing more is counted: {"a": [1, 2, 3]} is one skipped member,
    // counted when the array opened.
    return _depth == 1 ? Skip() : true;
  }
  bool Skip() {
    if (_skipped++ == 0) _firstSkipped = _key;
    return true;
  }
  bool Open() {
    if (_depth == 1) Skip();
    // The root object is depth 1, so with maxDepth 32 a member may nest 31 containers; one more
    // makes 33 and fails the table.
    if (++_depth > _limits.maxDepth) return Fail("nested deeper than " + std::to_string(_limits.maxDepth));
    return true;
  }
  bool Close() {
    --_depth;
    return true;
  }
  bool Fail(std::string why) {
    if (_failure.empty()) _failure = std::move(why);
    return false;
  }

  TextTable& _out;
  const TextTableLimits& _limits;
  size_t _depth = 0;
  std::string _key;
  std::string _failure;
  size_t _skipped = 0;
  std::string _firstSkipped;
};

// A key quoted for a log line: printable, bounded.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  // The cast keeps bytes of 0x80 and above from counting as negative where char is signed, so
  // UTF-8 text is not turned into '?'.
  for (char c : s.substr(0, 60)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (s.size() > 60) out += "...";
  return out + "\"";
}

}  // namespace

bool ReadTextTable(std::string_view text, TextTable& out, std::string_view what, const TextTableLimits& limits) {
  // Cleared before the size check, so that a table refused for its size leaves no old entries
  // either.
  out.clear();
  const std::string prefix = "[Resources] " + std::string(what) + ": ";
  if (text.size() > limits.maxBytes) {
    Debug::LogError(prefix + "text table of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(limits.maxBytes) + "; not used");
    return false;
  }
  TableReader reader(out, limits);
  // The last argument makes the parse strict: anything but white space after the closing brace is
  // an error.
  const bool ok = Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, true);
  if (!ok || !reader.failure().empty()) {
    out.clear();
    const std::string why = reader.failure().empty() ? "unreadable" : reader.failure();
    Debug::LogError(prefix + why + "; the table is not used");
    return false;
  }
  if (reader.skipped() > 0)
    Debug::LogWarning(prefix + std::to_string(reader.skipped()) + " member(s) skipped, first " +
                      Quoted(reader.firstSkipped()) + ": every value must be a text of at most " +
                      std::to_string(limits.maxTextBytes) + " bytes under a key of at most " +
                      std::to_string(limits.maxKeyBytes));
  return true;
}

}  // namespace engine
