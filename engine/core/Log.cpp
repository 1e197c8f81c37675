/*
 * Passes each message to stderr if its level reaches the console level, then, whatever the level,
 * to the sinks. The three Log methods all end in Write, and LogCapture is a sink bound to the life
 * of an object. Sinks, tokens and the console level are shared by the whole process.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct SinkEntry {
  int token;
  Debug::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
  // Built on first use, so a sink can be added during static initialisation elsewhere.
  static std::vector<SinkEntry> sinks;
  return sinks;
}
int g_nextToken = 1;
LogLevel g_consoleLevel = LogLevel::Info;
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Debug::Log(std::string_view m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, std::string_view message) {
  if (level >= g_consoleLevel) {
    // The precision is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
  }
  // Index loop: a sink may log or add sinks.
  auto& sinks = Sinks();
  for (size_t i = 0; i < sinks.size(); ++i) {
    if (sinks[i].sink) sinks[i].sink(level, message);
  }
}

int Debug::AddSink(Sink sink) {
  const int t = g_nextToken++;
  Sinks().push_back({t, std::move(sink)});
  return t;
}

void Debug::RemoveSink(int token) {
  auto& sinks = Sinks();
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->token == token) {
      sinks.erase(it);
      return;
    }
  }
}

void Debug::SetConsoleLevel(LogLevel level) { g_consoleLevel = level; }
LogLevel Debug::ConsoleLevel() { return g_consoleLevel; }

LogCapture::LogCapture() {
  // The text is copied, as the view may not outlive the call.
  _token = Debug::AddSink([this](LogLevel l, std::string_view m) { _entries.push_back({l, std::string(m)}); });
}
LogCapture::~LogCapture() { Debug::RemoveSink(_token); }

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& e : _entries) n += e.level == level;
  return n;
}

size_t LogCapture::CountContaining(std::string_view text) const {
  size_t n = 0;
  // Counts entries, not occurrences; an empty text matches each of them.
  for (const auto& e : _entries) n += e.message.find(text) != std::string::npos;
  return n;
}

}  // namespace engine
