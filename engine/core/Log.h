// The engine's debug log: three levels, written to stderr by default. Tests add a
// capture sink to read what was logged. Game diagnostics carry their own bracketed
// prefixes ("[SOUNDMANAGER] ...").
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Sinks receive every entry; returns a token for RemoveSink.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
  // Lowest level written to stderr (tests quieten the console with Warning or above).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
};

// Collects log entries while alive; tests use it to check for exactly one line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogEntry>& entries() const { return _entries; }
  size_t Count(LogLevel level) const;
  size_t CountContaining(std::string_view text) const;
  bool Contains(std::string_view text) const { return CountContaining(text) > 0; }
  void Clear() { _entries.clear(); }

 private:
  int _token;
  std::vector<LogEntry> _entries;
};

}  // namespace engine
