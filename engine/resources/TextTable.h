// TextTable: a flat JSON object of key -> display text, the form of the
// localisation tables. The bytes come from a file anyone can edit, so reading is
// bounded (size, entries, text length, nesting) and streamed: nothing of a bad
// table is built before it is refused. Called by the localisation resources
// manager; the fuzz target drives the same function.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace engine {

using TextTable = std::map<std::string, std::string, std::less<>>;

struct TextTableLimits {
  size_t maxBytes = 1u << 20;    // a whole table, bytes
  size_t maxEntries = 4096;      // keys kept
  size_t maxKeyBytes = 256;
  size_t maxTextBytes = 4096;    // one display text, bytes
  size_t maxDepth = 32;          // nesting of skipped non-text values
};

// Fills `out` from `text`. A table that cannot be read as a whole (not JSON, not
// an object, too big, too deep, invalid UTF-8) leaves `out` empty and returns
// false with one error line naming `what`. Members that are not texts, or are
// over the key or text length, are skipped with one warning line for the table;
// a later duplicate key replaces an earlier one.
bool ReadTextTable(std::string_view text, TextTable& out, std::string_view what, const TextTableLimits& limits = {});

}  // namespace engine
