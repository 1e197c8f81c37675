// Analytics and attribution as the service layer reports to them. Every event is
// one JSON object of a versioned schema (version 1):
//
//   v        1
//   event    the event's name ("tr_game_started")
//   kind     "analytics" or "attribution"
//   time     seconds since 1970-01-01 UTC, to the millisecond (the device's clock)
//   t        seconds since the launch (real time; the device's clock may jump)
//   session  16 hex digits drawn at each launch
//   seq      the event's number in its session, from 1
//   player   the install's identifier
//   level    the level the player last started this session (1-based), 0 before the first
//   params   the event's parameters, an object of strings and numbers (absent when none)
//
// The default service writes each event through to the bounded queue on disk
// beside the persistent store (engine/net/EventQueue.h, folder "events") and, once
// delivery is started with a collector's address, the uploader sends its batches
// (engine/net/BatchUploader.h). Everything sits behind the player's consent: before
// an answer events wait in memory (at most PENDING_MAX per session, the oldest
// dropped and counted), an answer with analytics passes them on, one without drops
// them and clears what waits on disk. Tests may install their own service.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class EventQueue;
struct UploaderStats;
}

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

// The schema's JSON object of one event.
struct AnalyticsEnvelope {
  std::string_view kind;
  std::string_view name;
  double time = 0;     // seconds since 1970
  double sinceStart = 0;
  std::string_view session;
  uint64_t seq = 0;
  std::string_view player;
  int level = 0;
};
std::string EventJson(const AnalyticsEnvelope& e, const std::vector<AnalyticsParam>& params);

class Analytics {
 public:
  static constexpr int SCHEMA_VERSION = 1;
  static constexpr size_t PENDING_MAX = 64;

  // The service in use, behind the consent gate.
  static IAnalytics& Get();
  // Replaces the service; null restores the default.
  static void Set(std::unique_ptr<IAnalytics> service);

  // Starts sending the queue's batches to `url` (none when empty) on the
  // uploader's own thread; the default service only. Again: restarts with `url`.
  static void StartDelivery(const std::string& url, double backoffBase = 2.0, double flushSeconds = 30.0);
  // Seals what is open and stops the uploader (the application quits).
  static void StopDelivery();
  // Sends what waits now (the game going to the background).
  static void Flush();
  // The default service's queue and uploader figures; null / zeros when there are none.
  static engine::EventQueue* queue();
  static engine::UploaderStats uploaderStats();
  static const std::string& session();

  // Events held back or dropped for want of consent this session.
  static size_t pendingCount();
  static size_t withheldCount();
};

}  // namespace Tovrin::Vantro
