#include "game/services/Analytics.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/Consent.h"

namespace Tovrin::Vantro {

namespace {

std::unique_ptr<IAnalytics>& Slot() {
  static std::unique_ptr<IAnalytics> s;
  return s;
}

IAnalytics& Inner() {
  auto& s = Slot();
  if (!s) s = std::make_unique<JsonLinesAnalytics>();
  return *s;
}

// Holds events back until the player has answered, and keeps them from the
// service when the answer is no.
class ConsentGate final : public IAnalytics {
 public:
  ConsentGate() {
    Consent::onChanged().AddListener([this] { OnConsent(); });
  }
  void Event(std::string_view name, const std::vector<AnalyticsParam>& params) override {
    if (Consent::AnalyticsAllowed()) return Inner().Event(name, params);
    if (Consent::Answered()) return Withhold();
    Hold({false, std::string(name), params});
  }
  void AttributionEvent(std::string_view name) override {
    if (Consent::AnalyticsAllowed()) return Inner().AttributionEvent(name);
    if (Consent::Answered()) return Withhold();
    Hold({true, std::string(name), {}});
  }
  size_t pending() const { return _pending.size(); }
  size_t withheld() const { return _withheld; }

 private:
  struct Held {
    bool attribution;
    std::string name;
    std::vector<AnalyticsParam> params;
  };
  void Hold(Held h) {
    if (_pending.size() >= Analytics::PENDING_MAX) {
      _pending.erase(_pending.begin());
      Withhold();
    }
    _pending.push_back(std::move(h));
  }
  void Withhold() { ++_withheld; }
  void OnConsent() {
    if (!Consent::Answered()) return;
    std::vector<Held> held;
    held.swap(_pending);
    if (!Consent::AnalyticsAllowed()) {
      _withheld += held.size();
      return;
    }
    for (const Held& h : held) {
      if (h.attribution) Inner().AttributionEvent(h.name);
      else Inner().Event(h.name, h.params);
    }
  }
  std::vector<Held> _pending;
  size_t _withheld = 0;
};

ConsentGate& Gate() {
  static ConsentGate gate;
  return gate;
}

void AppendEscaped(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::string JsonLinesAnalytics::Line(std::string_view kind, std::string_view name, const std::vector<AnalyticsParam>& params) {
  std::string line = "{\"kind\":";
  AppendEscaped(line, kind);
  line += ",\"event\":";
  AppendEscaped(line, name);
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", engine::Time::realtimeSinceStartup());
  line += ",\"time\":";
  line += t;
  if (!params.empty()) {
    line += ",\"params\":{";
    for (size_t i = 0; i < params.size(); ++i) {
      if (i) line.push_back(',');
      AppendEscaped(line, params[i].name);
      line.push_back(':');
      if (params[i].numeric) line += params[i].value;
      else AppendEscaped(line, params[i].value);
    }
    line.push_back('}');
  }
  line.push_back('}');
  return line;
}

void JsonLinesAnalytics::Event(std::string_view name, const std::vector<AnalyticsParam>& params) {
  Write(Line("analytics", name, params));
}

void JsonLinesAnalytics::AttributionEvent(std::string_view name) { Write(Line("attribution", name, {})); }

void JsonLinesAnalytics::Write(const std::string& line) {
  engine::Debug::Log("[Analytics] " + line);
  const std::string store = engine::PlayerPrefs::Path();
  if (store.empty()) return;  // the store lives in memory: nowhere to keep the file either
  const std::filesystem::path file = std::filesystem::path(store).parent_path() / "analytics.jsonl";
  std::ofstream out(file, std::ios::app);
  if (out) out << line << '\n';
}

IAnalytics& Analytics::Get() { return Gate(); }

size_t Analytics::pendingCount() { return Gate().pending(); }
size_t Analytics::withheldCount() { return Gate().withheld(); }

void Analytics::Set(std::unique_ptr<IAnalytics> service) { Slot() = std::move(service); }

}  // namespace Tovrin::Vantro
