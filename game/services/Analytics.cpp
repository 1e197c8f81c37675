/*
 * Turns analytics and attribution calls into JSON lines on a disk queue, once the player's consent
 * allows it. A call enters through ConsentGate, which passes it to the service in Slot(), holds it
 * or counts it as withheld. The default service, QueuedAnalytics, adds session, sequence number
 * and time, and EventJson builds the line. Both classes listen for consent changes: the gate
 * releases or drops what it holds, the service switches its uploader and may empty the queue. The
 * delivery calls go around the gate and reach the default service alone.
 */
#include "game/services/Analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/BatchUploader.h"
#include "engine/net/EventQueue.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/Consent.h"
#include "game/services/TRConfig.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

namespace {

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
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and pass for a control character. Bytes from 0x80 up are copied as they are.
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

// A parameter marked numeric is written bare only when it is a plain number; anything
// else goes in quotes, so no caller can break the object.
bool IsJsonNumber(std::string_view v) {
  // "-0.5" passes; ".5", "5." and "1e5" do not and end up in quotes. The words true and false also
  // count as bare values.
  if (v.empty() || v.size() > 32) return false;
  if (v == "true" || v == "false") return true;
  size_t i = v[0] == '-' ? 1 : 0;
  bool digits = false, dot = false;
  for (; i < v.size(); ++i) {
    if (v[i] >= '0' && v[i] <= '9') digits = true;
    else if (v[i] == '.' && !dot && digits) dot = true;
    else return false;
  }
  return digits && v.back() != '.';
}

std::string DrawSession() {
  std::random_device rd;
  // Two 32-bit draws fill the high and low halves; zero padding keeps the text at 16 digits even
  // when the top bits are zero.
  const uint64_t v = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The default service: each event through to the queue on disk.
class QueuedAnalytics final : public IAnalytics {
 public:
  QueuedAnalytics() : _session(DrawSession()) {
    const std::string store = engine::PlayerPrefs::Path();
    // Without a store path there is no queue: events are still numbered and logged, but nothing is
    // kept or sent.
    if (!store.empty())
      _queue = std::make_unique<engine::EventQueue>(
          (std::filesystem::path(store).parent_path() / "events").string(), _session);
    _consentToken = Consent::onChanged().AddListener([this] { OnConsent(); });
  }
  ~QueuedAnalytics() override {
    // The listener captures this, so it must be gone before the object is. The uploader was built
    // on *_queue and therefore goes before the queue.
    Consent::onChanged().RemoveListener(_consentToken);
    _uploader.reset();
  }
  void Event(std::string_view name, const std::vector<AnalyticsParam>& params) override { Write("analytics", name, params); }
  void AttributionEvent(std::string_view name) override { Write("attribution", name, {}); }

  void StartDelivery(const std::string& url, double backoffBase, double flushSeconds) {
    // The old uploader stops before the checks, so a call with an empty url ends delivery.
    StopUploader();
    if (!_queue || url.empty()) return;
    engine::UploaderSettings s;
    s.url = url;
    s.backoffBase = backoffBase;
    s.flushSeconds = flushSeconds;
    _uploader = std::make_unique<engine::BatchUploader>(*_queue, s, std::random_device{}());
    // A new uploader takes the consent in force now; later changes arrive through OnConsent.
    _uploader->SetEnabled(Consent::AnalyticsAllowed());
  }
  void StopDelivery() {
    if (_queue) _queue->Seal();
    StopUploader();
  }
  void Flush() {
    if (_uploader) _uploader->Flush();
    else if (_queue) _queue->Seal();
  }
  engine::EventQueue* queue() { return _queue.get(); }
  // This process's figures, over every uploader it has run.
  engine::UploaderStats stats() const {
    // _done holds the totals of stopped uploaders and the running one is added to a copy, so
    // nothing counts twice: 5 delivered earlier and 3 by the current one give 8.
    engine::UploaderStats s = _done;
    if (_uploader) Add(s, _uploader->stats());
    return s;
  }
  const std::string& session() const { return _session; }

 private:
  void Write(std::string_view kind, std::string_view name, const std::vector<AnalyticsParam>& params) {
    // The identifier is read only here, behind the gate: with analytics consent.
    if (_player.empty()) _player = TRConfig::deviceKey();
    const TRManager* hub = TRManager::instance.get();
    const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count()) /
                       1000.0;
    // The envelope holds views into the arguments and members, which outlive this call. _seq is
    // raised before use, so the first event gets 1.
    const std::string line = EventJson({kind, name, now, engine::Time::realtimeSinceStartup(), _session, ++_seq,
                                        _player, hub ? hub->startedLevel() : 0},
                                       params);
    engine::Debug::Log("[Analytics] " + line);
    if (_queue) _queue->Append(line);
  }
  void OnConsent() {
    // Sending is switched off before the queue is cleared. If the answer is withdrawn altogether,
    // the uploader pauses but the queue keeps its events.
    if (_uploader) _uploader->SetEnabled(Consent::AnalyticsAllowed());
    // A player who says no to analytics has nothing of theirs sent later either.
    if (Consent::Answered() && !Consent::AnalyticsAllowed() && _queue) _queue->Clear();
  }

  static void Add(engine::UploaderStats& to, const engine::UploaderStats& s) {
    to.requests += s.requests;
    to.bytes += s.bytes;
    to.delivered += s.delivered;
    to.events += s.events;
    to.failures += s.failures;
    to.refused += s.refused;
  }
  void StopUploader() {
    if (!_uploader) return;
    _uploader->Stop();  // its thread ends first: the figures are final
    Add(_done, _uploader->stats());
    _uploader.reset();
  }

  engine::UploaderStats _done;
  std::string _session;
  std::string _player;
  uint64_t _seq = 0;
  std::unique_ptr<engine::EventQueue> _queue;
  std::unique_ptr<engine::BatchUploader> _uploader;
  int _consentToken = 0;
};

std::unique_ptr<IAnalytics>& Slot() {
  static std::unique_ptr<IAnalytics> s;
  return s;
}

// Creates the default service on first need, and again after Set(nullptr) has emptied the slot.
IAnalytics& Inner() {
  auto& s = Slot();
  if (!s) s = std::make_unique<QueuedAnalytics>();
  return *s;
}

// Null while no service exists yet or when a different one is installed; unlike Inner(), it
// creates nothing.
QueuedAnalytics* Default() { return dynamic_cast<QueuedAnalytics*>(Slot().get()); }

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
    // The name arrives as a view that may not outlive the call, so a held event owns a copy.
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
    // With 64 events held, a 65th pushes out the first, which is counted as withheld; the order of
    // the rest stays.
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
    // The list is emptied before anything is passed on. Events go out in the order they came and
    // get their sequence numbers on release, so withheld ones leave no gaps.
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

// The gate outlives any change of service: Set swaps what stands behind it, while held events and
// the withheld count remain.
ConsentGate& Gate() {
  static ConsentGate gate;
  return gate;
}

}  // namespace

std::string EventJson(const AnalyticsEnvelope& e, const std::vector<AnalyticsParam>& params) {
  std::string line;
  line.reserve(192 + params.size() * 32);
  char num[128];  // the widest piece: two 3-decimal numbers of up to 1e15 and their keys
  std::snprintf(num, sizeof num, "{\"v\":%d,\"event\":", Analytics::SCHEMA_VERSION);
  line += num;
  AppendEscaped(line, e.name);
  line += ",\"kind\":";
  AppendEscaped(line, e.kind);
  // A clock that says nonsense still gives a number of bounded width.
  auto bounded = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e15, 1e15) : 0.0; };
  // Clamping limits each number to 21 characters ("-1000000000000000.000"); with 24 for the keys
  // that makes 66, well within num. NaN and infinity become 0 because JSON has no form for them.
  std::snprintf(num, sizeof num, ",\"time\":%.3f,\"t\":%.3f,\"session\":", bounded(e.time), bounded(e.sinceStart));
  line += num;
  AppendEscaped(line, e.session);
  std::snprintf(num, sizeof num, ",\"seq\":%llu,\"player\":", static_cast<unsigned long long>(e.seq));
  line += num;
  AppendEscaped(line, e.player);
  std::snprintf(num, sizeof num, ",\"level\":%d", e.level);
  line += num;
  if (!params.empty()) {
    line += ",\"params\":{";
    for (size_t i = 0; i < params.size(); ++i) {
      if (i) line.push_back(',');
      AppendEscaped(line, params[i].name);
      line.push_back(':');
      // A numeric "12" is written as 12, a numeric "12a" as "12a" in quotes.
      if (params[i].numeric && IsJsonNumber(params[i].value)) line += params[i].value;
      else AppendEscaped(line, params[i].value);
    }
    line.push_back('}');
  }
  line.push_back('}');
  return line;
}

IAnalytics& Analytics::Get() { return Gate(); }

// References from Get() stay valid because they point to the gate. Pointers and references from
// queue() and session() belong to the old service and die with it.
void Analytics::Set(std::unique_ptr<IAnalytics> service) { Slot() = std::move(service); }

void Analytics::StartDelivery(const std::string& url, double backoffBase, double flushSeconds) {
  // Makes sure a service exists, since Default() would otherwise find an empty slot. The other
  // delivery calls skip this step and do nothing without one.
  Inner();
  if (QueuedAnalytics* q = Default()) q->StartDelivery(url, backoffBase, flushSeconds);
}

void Analytics::StopDelivery() {
  if (QueuedAnalytics* q = Default()) q->StopDelivery();
}

void Analytics::Flush() {
  if (QueuedAnalytics* q = Default()) q->Flush();
}

engine::EventQueue* Analytics::queue() {
  QueuedAnalytics* q = Default();
  return q ? q->queue() : nullptr;
}

engine::UploaderStats Analytics::uploaderStats() {
  QueuedAnalytics* q = Default();
  return q ? q->stats() : engine::UploaderStats{};
}

const std::string& Analytics::session() {
  // Gives the returned reference something lasting to point to when there is no default service.
  static const std::string none;
  QueuedAnalytics* q = Default();
  return q ? q->session() : none;
}

size_t Analytics::pendingCount() { return Gate().pending(); }
size_t Analytics::withheldCount() { return Gate().withheld(); }

}  // namespace Tovrin::Vantro
