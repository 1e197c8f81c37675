#include "engine/net/BatchUploader.h"
#include "engine/net/detail/Words.h"

#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/net/HttpPost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#endif

namespace engine {

namespace {

constexpr std::string_view kUploadPrefix = "[Events]";

using detail::Words;

bool Retryable(long status) { return status == 0 || status == 408 || status == 429 || status >= 500; }

}  // namespace

BatchUploader::BatchUploader(EventQueue& queue, UploaderSettings settings, uint64_t seed)
    : _queue(queue), _settings(std::move(settings)), _random(seed | 1) {
#ifdef __EMSCRIPTEN__
  WebStart();
#elif !defined(PHONERUN_NO_CURL)
  if (!_settings.url.empty()) _thread = std::thread([this] { Run(); });
#endif
}

BatchUploader::~BatchUploader() { Stop(); }

#ifndef __EMSCRIPTEN__

void BatchUploader::Stop() {
  {
    std::lock_guard<std::mutex> hold(_lock);
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

void BatchUploader::SetEnabled(bool enabled) {
  {
    std::lock_guard<std::mutex> hold(_lock);
    _enabled = enabled;
    _kick = true;
  }
  _wake.notify_all();
}

void BatchUploader::Flush() {
  {
    std::lock_guard<std::mutex> hold(_lock);
    _flush = true;
  }
  _wake.notify_all();
}
#endif

UploaderStats BatchUploader::stats() const {
  std::lock_guard<std::mutex> hold(_lock);
  return _stats;
}

std::string BatchUploader::Body(const EventBatch& batch) {
  std::string body;
  body.reserve(batch.bytes + batch.events.size() + batch.id.size() + 48);
  body += "{\"schema\":1,\"batch\":\"";
  body += batch.id;  // letters, digits and '-' only (the queue checks)
  body += "\",\"events\":[";
  for (size_t i = 0; i < batch.events.size(); ++i) {
    if (i) body.push_back(',');
    body += batch.events[i];
  }
  body += "]}";
  return body;
}

double BatchUploader::NextBackoff() {
  const double full = std::min(_settings.backoffMax, _settings.backoffBase * std::pow(2.0, std::min(_failuresInARow - 1, 30)));
  // xorshift: a different wait on every phone, no shared state with the game's random numbers
  _random ^= _random << 13;
  _random ^= _random >> 7;
  _random ^= _random << 17;
  const double unit = static_cast<double>(_random >> 11) / static_cast<double>(1ull << 53);
  return full * (0.5 + 0.5 * unit);
}

#ifndef __EMSCRIPTEN__
void BatchUploader::Run() {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
  auto nextSeal = Clock::now() + seconds(_settings.flushSeconds);
  auto retryAt = Clock::now();
  bool waiting = true;  // whether sealed batches may wait to be sent (checked at once on start)
  std::unique_lock<std::mutex> hold(_lock);
  while (!_stop) {
    // Sleep until the next seal or retry; a flush, a change of consent or the stop wakes it.
    const auto until = waiting ? retryAt : std::max(retryAt, nextSeal);
    _wake.wait_until(hold, until, [&] { return _stop || _flush || _kick; });
    if (_stop) break;
    const bool flush = _flush;
    if (_kick && _enabled) retryAt = Clock::now();  // consent just given: no wait left over from before
    _flush = false;
    _kick = false;
    if (!_enabled || (!flush && Clock::now() < retryAt)) {
      if (!_enabled) retryAt = Clock::now() + seconds(_settings.flushSeconds);
      continue;
    }
    hold.unlock();
    if (flush || Clock::now() >= nextSeal) {
      _queue.Seal();
      nextSeal = Clock::now() + seconds(_settings.flushSeconds);
    }
    // Every batch waiting, one after the other, until one fails.
    bool failed = false;
    while (!failed && _enabled) {
      std::optional<EventBatch> batch = _queue.Oldest();
      if (!batch) break;
      const std::string body = Body(*batch);
      const HttpResponse r = HttpPost(_settings.url, body,
                                      {"Content-Type: application/json", "Idempotency-Key: " + batch->id},
                                      _settings.timeoutMs);
      const bool ok = r.status >= 200 && r.status < 300;
      if (ok || !Retryable(r.status)) {
        if (!ok)
          Debug::LogWarning(Words({kUploadPrefix, " the collector refused batch ", batch->id, " (HTTP ",
                                   std::to_string(r.status), "); it is dropped"}));
        _queue.Remove(batch->id);
        _failuresInARow = 0;
      } else {
        ++_failuresInARow;
        const double wait = NextBackoff();
        if (_failuresInARow == 1 || _failuresInARow % 10 == 0)
          Debug::Log(Words({kUploadPrefix, " batch ", batch->id, " not delivered (",
                            r.status ? Words({"HTTP ", std::to_string(r.status)}) : r.error, "); again in ",
                            std::to_string(wait), " s"}));
        retryAt = Clock::now() + seconds(wait);
        failed = true;
      }
      std::lock_guard<std::mutex> count(_lock);
      ++_stats.requests;
      _stats.bytes += body.size();
      if (ok) {
        ++_stats.delivered;
        _stats.events += batch->events.size();
      } else if (Retryable(r.status)) {
        ++_stats.failures;
      } else {
        ++_stats.refused;
      }
      _changed.notify_all();
      if (_stop) failed = true;
    }
    hold.lock();
    waiting = failed;
  }
}

#endif

#ifdef __EMSCRIPTEN__
// ---- The browser: the page's timers and fetch instead of a thread and libcurl ----

namespace {

BatchUploader* gWebUploader = nullptr;  // the one running; its answers come back to it
constexpr size_t kKeepAliveBytes = 64 * 1024;  // the browser's bound on keep-alive bodies in flight

// One POST; the answer comes back through phonerun_events_answer(token, status), 0
// when none came. The body goes as plain text with no header of our own (the batch
// id is in it), so the browser sends no preflight request before each batch, and
// a keep-alive request at page hide stays a simple one. Redirects are not followed.
EM_JS(void, pr_events_fetch, (const char* url, const char* body, int length, int token, int keepalive, int timeoutMs), {
  var done = function(status) {
    if (Module['_phonerun_events_answer']) Module['_phonerun_events_answer'](token, status);
  };
  try {
    var options = {
      method: 'POST', body: HEAPU8.slice(body, body + length), keepalive: !!keepalive,
      headers: {'Content-Type': 'text/plain;charset=UTF-8'}, credentials: 'omit', cache: 'no-store', redirect: 'error'
    };
    var timer = 0;
    if (!keepalive && typeof AbortController !== 'undefined') {
      var abort = new AbortController();
      options.signal = abort.signal;
      timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    }
    fetch(UTF8ToString(url), options).then(function(r) { clearTimeout(timer); done(r.status); },
                                           function() { clearTimeout(timer); done(0); });
  } catch (e) {
    setTimeout(function() { done(0); }, 0);
  }
});

// Calls phonerun_events_page_hidden when the page is hidden or left (once per
// page: a later uploader reuses the listeners).
EM_JS(void, pr_events_listen_hide, (), {
  if (Module['prEventsHide']) return;
  var hide = function() {
    if (Module['_phonerun_events_page_hidden']) Module['_phonerun_events_page_hidden']();
  };
  Module['prEventsHide'] = hide;
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') hide();
  });
  window.addEventListener('pagehide', hide);
});

// The queue's folder is in the page's store: a removed batch is written back like
// the save, or the next visit would send it again.
EM_JS(void, pr_events_store_changed, (), {
  if (Module['phonerunSaveWritten']) Module['phonerunSaveWritten']();
});

}  // namespace

void BatchUploader::WebStart() {
  if (_settings.url.empty()) return;
  if (gWebUploader && gWebUploader != this) gWebUploader->Stop();
  gWebUploader = this;
  pr_events_listen_hide();
  Debug::Log(Words({kUploadPrefix, " batches go to ", _settings.url, " by fetch, once the player agrees"}));
  const double now = emscripten_get_now();
  _nextSealMs = now + _settings.flushSeconds * 1000.0;
  _retryAtMs = now;
  WebSchedule(0);  // what an earlier visit left waits no longer than consent
}

void BatchUploader::Stop() {
  _stop = true;
  if (_timerSet) emscripten_clear_timeout(_timer);
  _timerSet = false;
  _inFlight = 0;  // a late answer is ignored
  _keepAlive.clear();
  if (gWebUploader == this) gWebUploader = nullptr;
}

void BatchUploader::SetEnabled(bool enabled) {
  _enabled = enabled;
  if (!enabled) return;
  _retryAtMs = emscripten_get_now();  // consent just given: no wait left over from before
  WebSchedule(0);
}

void BatchUploader::Flush() {
  _flush = true;
  WebSchedule(0);
}

void BatchUploader::WebSchedule(double inMs) {
  if (_stop || _settings.url.empty()) return;
  if (_timerSet) emscripten_clear_timeout(_timer);
  _timer = emscripten_set_timeout([](void* self) { static_cast<BatchUploader*>(self)->WebTick(); },
                                  std::max(0.0, inMs), this);
  _timerSet = true;
}

void BatchUploader::WebTick() {
  _timerSet = false;
  if (_stop || !_enabled) return;  // consent given later schedules the next look
  if (_inFlight) return;           // its answer schedules the next look
  const double now = emscripten_get_now();
  const bool flush = _flush;
  _flush = false;
  if (flush || now >= _nextSealMs) {
    _queue.Seal();
    _nextSealMs = now + _settings.flushSeconds * 1000.0;
  }
  if (!flush && now < _retryAtMs) return WebSchedule(std::min(_retryAtMs, _nextSealMs) - now);
  std::optional<EventBatch> batch = _queue.Oldest();
  if (!batch) return WebSchedule(_nextSealMs - now);
  const std::string body = Body(*batch);
  _inFlight = _nextToken++;
  _inFlightId = batch->id;
  _inFlightEvents = batch->events.size();
  ++_stats.requests;
  _stats.bytes += body.size();
  pr_events_fetch(_settings.url.c_str(), body.data(), static_cast<int>(body.size()), _inFlight, 0,
                  static_cast<int>(_settings.timeoutMs));
}

void BatchUploader::WebAnswer(int token, int status) {
  if (_stop) return;
  const bool ok = status >= 200 && status < 300;
  for (size_t i = 0; i < _keepAlive.size(); ++i) {
    if (_keepAlive[i].token != token) continue;
    // Sent at page hide and the page lived on: a batch taken (or refused for good)
    // leaves the queue; any other answer leaves it to the ordinary sends.
    if (ok || !Retryable(status)) {
      _queue.Remove(_keepAlive[i].id);
      pr_events_store_changed();
      if (ok) ++_stats.delivered;
    }
    _keepAlive.erase(_keepAlive.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
  if (token != _inFlight) return;
  _inFlight = 0;
  if (ok || !Retryable(status)) {
    if (!ok)
      Debug::LogWarning(Words({kUploadPrefix, " the collector refused batch ", _inFlightId, " (HTTP ",
                               std::to_string(status), "); it is dropped"}));
    _queue.Remove(_inFlightId);
    pr_events_store_changed();
    _failuresInARow = 0;
    if (ok) {
      ++_stats.delivered;
      _stats.events += _inFlightEvents;
    } else {
      ++_stats.refused;
    }
    return WebSchedule(0);  // the next batch at once
  }
  ++_stats.failures;
  ++_failuresInARow;
  const double wait = NextBackoff();
  if (_failuresInARow == 1 || _failuresInARow % 10 == 0)
    Debug::Log(Words({kUploadPrefix, " batch ", _inFlightId, " not delivered (",
                      status ? Words({"HTTP ", std::to_string(status)}) : std::string("no answer"), "); again in ",
                      std::to_string(wait), " s"}));
  _retryAtMs = emscripten_get_now() + wait * 1000.0;
  WebSchedule(wait * 1000.0);
}

void BatchUploader::WebPageHidden() {
  if (_stop || !_enabled) return;
  _queue.Seal();
  size_t budget = kKeepAliveBytes;
  for (const KeepAlive& k : _keepAlive) budget -= std::min(budget, k.bytes);
  size_t sent = 0, waiting = 0;
  for (const EventBatch& batch : _queue.Sealed()) {
    if (std::any_of(_keepAlive.begin(), _keepAlive.end(), [&](const KeepAlive& k) { return k.id == batch.id; }))
      continue;  // already on its way from an earlier hide
    const std::string body = Body(batch);
    if (body.size() > budget) {
      ++waiting;
      continue;
    }
    budget -= body.size();
    const int token = _nextToken++;
    _keepAlive.push_back({token, batch.id, body.size()});
    ++_stats.requests;
    _stats.bytes += body.size();
    pr_events_fetch(_settings.url.c_str(), body.data(), static_cast<int>(body.size()), token, 1, 0);
    ++sent;
  }
  if (sent || waiting)
    Debug::Log(Words({kUploadPrefix, " the page is hidden: ", std::to_string(sent), " batches sent with keep-alive, ",
                      std::to_string(waiting), " wait for the next visit"}));
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void phonerun_events_answer(int token, int status) {
  if (engine::gWebUploader) engine::gWebUploader->WebAnswer(token, status);
}

extern "C" EMSCRIPTEN_KEEPALIVE void phonerun_events_page_hidden() {
  if (engine::gWebUploader) engine::gWebUploader->WebPageHidden();
}

namespace engine {
#endif

}  // namespace engine
