/*
 * Turns numbers, names and colour text into other forms, resets transforms and walks the scene
 * tree by name. The text helpers build on one another: word splitting feeds both the camel-case
 * and the sentence forms. The tree lookups share two recursive searches and one routine that
 * reports a miss. Null objects and transforms are accepted throughout, and the pointers returned
 * are borrowed from the tree, not owned by the caller.
 */
#include "game/foundation/Extensions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"

namespace Tovrin::Vantro {

namespace {

// At least two digits with the sign before them (-1 -> "-01"); |v| < 2^31 / 60 here.
void AppendTwoDigits(std::string& out, int v) {
  if (v < 0) out.push_back('-');
  const int a = std::abs(v);
  if (a < 10) out.push_back('0');
  out += std::to_string(a);
}

}  // namespace

std::string TrFloatExtensions::ToStringTime(float seconds) {
  // Toward zero; a value no int can hold (NaN, a runaway timer) is clamped, not undefined.
  int s = 0;
  // NaN is tested first because it fails both comparisons below and would reach the cast. The
  // bounds are exactly 2^31, which a float can hold, while the largest int cannot be written
  // exactly as a float.
  if (std::isnan(seconds)) s = 0;
  else if (seconds >= 2147483648.0f) s = std::numeric_limits<int>::max();
  else if (seconds <= -2147483648.0f) s = std::numeric_limits<int>::min();
  else s = static_cast<int>(seconds);
  std::string out;
  out.reserve(8);
  // Minutes are not folded into hours: 3600 seconds gives 60 and 0, so "60:00".
  AppendTwoDigits(out, s / 60);
  out.push_back(':');
  AppendTwoDigits(out, s % 60);
  return out;
}

std::string TrIntegerExtensions::ToStringWithSuffix(int value) {
  std::string text = std::to_string(value);
  auto endsWith = [&](std::string_view e) { return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0; };
  // The teens go first, since 112 also ends in "2" and would otherwise become "112nd".
  if (endsWith("11") || endsWith("12") || endsWith("13")) return text + "th";
  if (endsWith("1")) return text + "st";
  if (endsWith("2")) return text + "nd";
  if (endsWith("3")) return text + "rd";
  return text + "th";
}

std::string TrIntegerExtensions::ToDisplay(int value) {
  // Widened before the sign is dropped, because the smallest int has no positive counterpart in an
  // int. The sign is put back separately, so it never counts as a digit when grouping.
  const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits still to come are a multiple of three. For 1234567 that is at
    // i = 1 (six left) and i = 4 (three left). The i > 0 test keeps 123456 from starting with a
    // comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

namespace {

// Gives -1 for a character that is not a hex digit, which the colour parser uses as its validity
// test.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  unsigned rgb;
};
// Names must be in lower case here, because the text is lowered before it is compared. Values are
// packed as 0xRRGGBB.
constexpr NamedColor kNamed[] = {
    {"red", 0xFF0000},     {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x0000A0}, {"lightblue", 0xADD8E6},
    {"purple", 0x800080},  {"yellow", 0xFFFF00}, {"lime", 0x00FF00},    {"fuchsia", 0xFF00FF},  {"white", 0xFFFFFF},
    {"silver", 0xC0C0C0},  {"grey", 0x808080},   {"gray", 0x808080},    {"black", 0x000000},    {"orange", 0xFFA500},
    {"brown", 0xA52A2A},   {"maroon", 0x800000}, {"green", 0x008000},   {"olive", 0x808000},    {"navy", 0x000080},
    {"teal", 0x008080},    {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

}  // namespace

// Writes to out only on success, so a caller's preset colour survives a failed parse.
bool TrStringExtensions::TryParseHtmlColor(std::string_view text, engine::Color& out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& n : kNamed)
      if (lower == n.name) {
        out = engine::Color(((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f, (n.rgb & 0xFF) / 255.0f, 1.0f);
        return true;
      }
    return false;
  }
  const std::string_view h = text.substr(1);
  // Checking every digit up front means the arithmetic below never meets a -1.
  for (char c : h)
    if (Hex(c) < 0) return false;
  // Alpha starts at 1, so the forms without an alpha part come out opaque.
  float v[4] = {0, 0, 0, 1};
  if (h.size() == 3 || h.size() == 4) {
    // One digit stands for the same digit twice, and d * 16 + d is d * 17: "8" becomes 136, the
    // same as "88", and "f" becomes 255.
    for (size_t i = 0; i < h.size(); ++i) v[i] = Hex(h[i]) * 17 / 255.0f;
  } else if (h.size() == 6 || h.size() == 8) {
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, then divided by 255.
    for (size_t i = 0; i < h.size() / 2; ++i) v[i] = (Hex(h[2 * i]) * 16 + Hex(h[2 * i + 1])) / 255.0f;
  } else {
    return false;
  }
  out = engine::Color(v[0], v[1], v[2], v[3]);
  return true;
}

engine::Color TrStringExtensions::ToColor(std::string_view text) {
  engine::Color c(1, 1, 1, 1);
  if (!TryParseHtmlColor(text, c)) {
    engine::Debug::LogWarning("[TrStringExtensions] \"" + std::string(text) + "\" is not a colour: white is used");
    c = engine::Color(1, 1, 1, 1);
  }
  return c;
}

std::string TrStringExtensions::ToCapitalize(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::string TrStringExtensions::AddSpacesToSentence(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Only a lower-case letter followed by an upper-case one gets a space, so "HTTPServer" and
    // "Level2Boss" come back unchanged.
    if (i + 1 < text.size() && text[i] >= 'a' && text[i] <= 'z' && text[i + 1] >= 'A' && text[i + 1] <= 'Z')
      out.push_back(' ');
  }
  return out;
}

// Splits into words, raises the first letter of each, joins them and finally lowers the very first
// letter. "my enum value" passes through "MyEnumValue" to "myEnumValue". Letters after the first
// in a word keep their case.
std::string TrStringExtensions::ToCamelCase(std::string_view text) {
  if (text.empty()) return {};
  const std::string spaced = AddSpacesToSentence(text);
  std::string out;
  out.reserve(spaced.size());
  size_t start = 0;
  while (start <= spaced.size()) {
    size_t end = spaced.find(' ', start);
    if (end == std::string::npos) end = spaced.size();
    // An empty word (two spaces in a row) has no letter to raise; it adds nothing.
    if (end > start) {
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(spaced[start]))));
      out.append(spaced, start + 1, end - start - 1);
    }
    // Steps over the space. After the last word, end is the full length, so start passes it and
    // the loop stops.
    start = end + 1;
  }
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

// Spaces must be added before lowering, as the capitals are what mark the word boundaries.
std::string TrStringExtensions::EnumToString(std::string_view text) {
  std::string out = AddSpacesToSentence(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ToCapitalize(out);
}

engine::Transform* TRTransformExtensions::ResetLocalTransform(engine::Transform* transform) {
  if (!transform) return transform;
  transform->SetLocalPositionAndRotation(engine::Vector3(0, 0, 0), engine::Quaternion(1, 0, 0, 0));
  transform->SetLocalScale(engine::Vector3(1, 1, 1));
  return transform;
}

engine::Transform* TRTransformExtensions::ResetWorldTransform(engine::Transform* transform) {
  if (!transform) return transform;
  transform->SetPositionAndRotation(engine::Vector3(0, 0, 0), engine::Quaternion(1, 0, 0, 0));
  // The scale is set relative to the parent even in this world reset, so a scaled parent still
  // affects the final size.
  transform->SetLocalScale(engine::Vector3(1, 1, 1));
  return transform;
}

namespace {

// A null object has no name to report, so it logs nothing even when assert is set.
void Missed(const engine::GameObject* object, std::string_view name, bool assert) {
  if (assert && object) engine::Debug::LogError(object->name + " do not have object " + std::string(name));
}

// Tests descendants only, never the starting object, and stops at the first match.
engine::GameObject* FindRec(const engine::GameObject* object, std::string_view name) {
  for (const auto& ch : object->children()) {
    if (ch->name == name) return ch.get();
    if (engine::GameObject* g = FindRec(ch.get(), name)) return g;
  }
  return nullptr;
}

// A matching child is still searched, so matches nested inside other matches are collected too,
// parents before their descendants.
void FindAllRec(const engine::GameObject* object, std::string_view name, std::vector<engine::GameObject*>& out) {
  for (const auto& ch : object->children()) {
    if (ch->name == name) out.push_back(ch.get());
    FindAllRec(ch.get(), name, out);
  }
}

}  // namespace

// Looks at direct children only; the Rec variants go deeper.
engine::GameObject* TrSceneObjectExtensions::GetChildByName(const engine::GameObject* object, std::string_view name,
                                                            bool assert) {
  if (object)
    for (const auto& ch : object->children())
      if (ch->name == name) return ch.get();
  Missed(object, name, assert);
  return nullptr;
}

engine::GameObject* TrSceneObjectExtensions::GetChildByNamePrefix(const engine::GameObject* object, std::string_view prefix,
                                                                  bool assert) {
  if (object)
    for (const auto& ch : object->children())
      if (std::string_view(ch->name).substr(0, prefix.size()) == prefix) return ch.get();
  Missed(object, prefix, assert);
  return nullptr;
}

engine::GameObject* TrSceneObjectExtensions::GetChildByNameRec(const engine::GameObject* object, std::string_view name,
                                                               bool assert) {
  engine::GameObject* g = object ? FindRec(object, name) : nullptr;
  if (!g) Missed(object, name, assert);
  return g;
}

std::vector<engine::GameObject*> TrSceneObjectExtensions::GetChildrenByNameRec(const engine::GameObject* object,
                                                                               std::string_view name, bool assert) {
  std::vector<engine::GameObject*> out;
  if (object) FindAllRec(object, name, out);
  if (out.empty()) Missed(object, name, assert);
  return out;
}

// The object itself gets the layer first, then its whole subtree.
void TrSceneObjectExtensions::SetLayerRec(engine::GameObject* object, int layer) {
  if (!object) return;
  object->SetLayer(layer);
  for (const auto& ch : object->children()) SetLayerRec(ch.get(), layer);
}

}  // namespace Tovrin::Vantro
