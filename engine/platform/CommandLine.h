// Strict reading of the command line, shared by the game and its tools. A number is
// the whole text in decimal and inside its range; a size is "WxH" with both sides in
// range; a value is never empty. Anything else ("", "100x100junk", "abc", "-5" where
// counts start at 1) is refused with one line naming the flag, then the usage line,
// and the program exits with status 2, so a typo never becomes a silent 0.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PixelSize {
  int width = 0;   // pixels
  int height = 0;  // pixels
};

// The whole of `text` as a decimal integer in [min, max]; none otherwise.
std::optional<int> ParseIntStrict(std::string_view text, int min, int max);
// "WxH" with each side a whole decimal integer in [min, max] pixels; none otherwise.
std::optional<PixelSize> ParseSizeStrict(std::string_view text, int min, int max);

// Walks the arguments of one command:
//   CommandLine cl("phonerun", "usage: phonerun [--frames N] ...", argc - 1, argv + 1);
//   while (cl.Next())
//     if (cl.Is("--frames")) cl.Int(frames, 0, 100000000);
//     else cl.Unknown();
//   if (cl.failed()) return CommandLine::kBadUsage;
// The first refusal prints its line and the usage (to stderr) and ends the walk.
class CommandLine {
 public:
  static constexpr int kBadUsage = 2;  // the exit status of a refused command line

  CommandLine(std::string program, std::string usage, int argc, const char* const* argv);
  CommandLine(std::string program, std::string usage, std::vector<std::string_view> args);

  // Moves to the next flag; false at the end or after a refusal.
  bool Next();
  std::string_view flag() const { return _flag; }
  bool Is(std::string_view name) const { return _flag == name; }

  // The value after the current flag; each returns false (after refusing) when it
  // is missing or bad, and leaves `out` unchanged then.
  bool Text(std::string& out);
  bool Int(int& out, int min, int max);
  bool Size(int& width, int& height, int min, int max);

  // Refuses the current flag as unknown.
  void Unknown();
  // Refuses the command line with `message` (printed after "program: ").
  void Fail(std::string_view message);
  bool failed() const { return _failed; }

 private:
  bool TakeValue(std::string_view& value);

  std::string _program;
  std::string _usage;
  std::vector<std::string_view> _args;
  size_t _next = 0;
  std::string_view _flag;
  bool _failed = false;
};

}  // namespace engine
