#include "engine/net/BatchUploader.h"

#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/net/HttpPost.h"

namespace engine {

namespace {

constexpr std::string_view kUploadPrefix = "[Events]";

// One log line from its pieces (one allocation, and no temporary strings chained with +).
std::string Words(std::initializer_list<std::string_view> parts) {
  size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string out;
  out.reserve(n);
  for (std::string_view p : parts) out.append(p);
  return out;
}

bool Retryable(long status) { return status == 0 || status == 408 || status == 429 || status >= 500; }

}  // namespace

BatchUploader::BatchUploader(EventQueue& queue, UploaderSettings settings, uint64_t seed)
    : _queue(queue), _settings(std::move(settings)), _random(seed | 1) {
#ifndef PHONERUN_NO_CURL
  if (!_settings.url.empty()) _thread = std::thread([this] { Run(); });
#endif
}

BatchUploader::~BatchUploader() { Stop(); }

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

}  // namespace engine
