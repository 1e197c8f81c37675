// Analytics and attribution as the service layer reports to them. The real
// services are the publisher's; the default here writes every event as one JSON
// line to analytics.jsonl beside the persistent store (and to the debug log), so
// runs and tests can see what would have been sent. Tests may install their own.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovrin::Vantro {

struct AnalyticsParam {
  std::string name;
  std::string value;
  bool numeric = false;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void Event(std::string_view name, const std::vector<AnalyticsParam>& params = {}) = 0;
  virtual void AttributionEvent(std::string_view name) = 0;
};

class JsonLinesAnalytics : public IAnalytics {
 public:
  void Event(std::string_view name, const std::vector<AnalyticsParam>& params = {}) override;
  void AttributionEvent(std::string_view name) override;
  // One JSON object, no newline: {"kind":"analytics","event":"...","params":{...}}.
  static std::string Line(std::string_view kind, std::string_view name, const std::vector<AnalyticsParam>& params);

 private:
  void Write(const std::string& line);
};

class Analytics {
 public:
  // The service in use (the JSON-lines one unless replaced), behind the player's
  // consent: before an answer events wait in memory (at most PENDING_MAX, the
  // oldest dropped), an answer with analytics passes them on, one without drops
  // them; with analytics declined nothing reaches the service.
  static IAnalytics& Get();
  // Replaces the service; null restores the default.
  static void Set(std::unique_ptr<IAnalytics> service);
  static constexpr size_t PENDING_MAX = 64;
  // Events held back or dropped for want of consent this session (tests, logs).
  static size_t pendingCount();
  static size_t withheldCount();
};

}  // namespace Tovrin::Vantro
