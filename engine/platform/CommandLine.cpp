/*
 * Steps one cursor through the stored arguments: Next takes a flag, then Text, Int or Size takes
 * the argument after it through TakeValue and checks it before writing to the caller. Refusals go
 * through Fail, whose lasting state makes Next and TakeValue return false from then on. Arguments
 * are held as views, so their characters must outlive the object.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cstdio>

namespace engine {

// from_chars takes neither leading blanks nor a plus sign and reports overflow through ec.
// Comparing ptr with end catches leftovers: "12px" stops at "p" and is refused.
std::optional<int> ParseIntStrict(std::string_view text, int min, int max) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

std::optional<PixelSize> ParseSizeStrict(std::string_view text, int min, int max) {
  // Splits at the first x only: "100x100x2" leaves "100x2" as the height, which the integer parser
  // refuses.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = ParseIntStrict(text.substr(0, x), min, max);
  const auto h = ParseIntStrict(text.substr(x + 1), min, max);
  if (!w || !h) return std::nullopt;
  return PixelSize{*w, *h};
}

CommandLine::CommandLine(std::string program, std::string usage, int argc, const char* const* argv)
    : _program(std::move(program)), _usage(std::move(usage)) {
  for (int i = 0; i < argc; ++i) _args.emplace_back(argv[i]);
}

CommandLine::CommandLine(std::string program, std::string usage, std::vector<std::string_view> args)
    : _program(std::move(program)), _usage(std::move(usage)), _args(std::move(args)) {}

bool CommandLine::Next() {
  if (_failed || _next >= _args.size()) return false;
  _flag = _args[_next++];
  return true;
}

bool CommandLine::TakeValue(std::string_view& value) {
  if (_failed) return false;
  if (_next >= _args.size()) {
    Fail(std::string(_flag) + " needs a value");
    return false;
  }
  // The next argument is taken even if it looks like a flag, which is what lets "-5" reach Int as
  // a number.
  value = _args[_next++];
  return true;
}

bool CommandLine::Text(std::string& out) {
  std::string_view v;
  if (!TakeValue(v)) return false;
  if (v.empty()) {
    Fail("empty value for " + std::string(_flag));
    return false;
  }
  out.assign(v);
  return true;
}

bool CommandLine::Int(int& out, int min, int max) {
  std::string_view v;
  if (!TakeValue(v)) return false;
  const auto n = ParseIntStrict(v, min, max);
  if (!n) {
    Fail("bad " + std::string(_flag) + " '" + std::string(v) + "' (expected a whole number from " + std::to_string(min) +
         " to " + std::to_string(max) + ")");
    return false;
  }
  out = *n;
  return true;
}

bool CommandLine::Size(int& width, int& height, int min, int max) {
  std::string_view v;
  if (!TakeValue(v)) return false;
  const auto s = ParseSizeStrict(v, min, max);
  if (!s) {
    Fail("bad " + std::string(_flag) + " '" + std::string(v) + "' (expected WxH, each side from " + std::to_string(min) +
         " to " + std::to_string(max) + ")");
    return false;
  }
  width = s->width;
  height = s->height;
  return true;
}

void CommandLine::Unknown() { Fail("unknown option '" + std::string(_flag) + "'"); }

void CommandLine::Fail(std::string_view message) {
  // Only the first refusal prints, so follow-on errors cannot bury the one that matters.
  if (_failed) return;
  _failed = true;
  std::fprintf(stderr, "%s: %.*s\n%s\n", _program.c_str(), static_cast<int>(message.size()), message.data(),
               _usage.c_str());
}

}  // namespace engine
