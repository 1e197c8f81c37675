// The uploader: on its own thread it sends the queue's batches, oldest first, to
// the collector as one JSON object each,
//   {"schema":1,"batch":"<id>","events":[...]}
// with the batch id also in the Idempotency-Key header. A 2xx answer removes the
// batch; no answer, a 5xx, 408 or 429 keeps it and retries after a backoff that
// doubles from `backoffBase` up to `backoffMax`, each wait drawn in its upper half
// (jitter, so a fleet of phones coming back online does not retry in step); any
// other answer means the collector will never take it: it is set aside with a log
// line. The open batch is sealed every `flushSeconds` and at Flush().
//
// Nothing is sent while disabled (no consent, or no collector configured); the
// game's frame never waits on it: the game only appends to the queue.
//
// In the browser there is no thread: the same rules run on the page's timers and
// the browser's fetch, one batch in flight at a time, its answer handled between
// frames. When the page is hidden (visibilitychange to hidden, pagehide) the
// waiting batches go out at once as keep-alive requests, which outlive the page
// (the browser takes at most 64 KB of those bodies at a time: what fits is sent,
// the rest waits for the next visit). A batch leaves the queue only on the
// collector's answer, so one sent twice is dropped there by its id.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/EventQueue.h"

namespace engine {

struct UploaderSettings {
  std::string url;            // the collector; empty: nothing is sent
  double backoffBase = 2.0;   // seconds
  double backoffMax = 300.0;  // seconds
  double flushSeconds = 30.0;
  long timeoutMs = 10000;
};

struct UploaderStats {
  uint64_t requests = 0;   // POSTs made, answered or not
  uint64_t bytes = 0;      // request bodies sent
  uint64_t delivered = 0;  // batches the collector took
  uint64_t events = 0;     // events in those batches
  uint64_t failures = 0;   // POSTs that will be retried
  uint64_t refused = 0;    // batches the collector refused for good
};

class BatchUploader {
 public:
  BatchUploader(EventQueue& queue, UploaderSettings settings, uint64_t seed);
  ~BatchUploader();  // Stop()
  // Ends the thread (a send under way ends first, within its timeout); nothing is sent after.
  void Stop();
  BatchUploader(const BatchUploader&) = delete;
  BatchUploader& operator=(const BatchUploader&) = delete;

  void SetEnabled(bool enabled);
  bool enabled() const { return _enabled; }
  // Seals the open batch and sends what waits now (the game going to the background).
  void Flush();
  UploaderStats stats() const;
  // Waits until `done` holds for the figures, at most `timeoutSeconds`; whether it
  // came to hold (tests and tools, never the game's frame).
  template <class F>
  bool WaitFor(F done, double timeoutSeconds) const {
    std::unique_lock<std::mutex> hold(_lock);
    return _changed.wait_for(hold, std::chrono::duration<double>(timeoutSeconds), [&] { return done(_stats); });
  }
  const UploaderSettings& settings() const { return _settings; }

  // The body sent for a batch.
  static std::string Body(const EventBatch& batch);

 private:
  void Run();
  double NextBackoff();

  EventQueue& _queue;
  const UploaderSettings _settings;
  uint64_t _random;
  int _failuresInARow = 0;
  std::atomic<bool> _enabled{false};
  bool _stop = false;
  bool _flush = false;
  bool _kick = false;  // consent changed: look again at once
  mutable std::mutex _lock;
  std::condition_variable _wake;
  mutable std::condition_variable _changed;
  UploaderStats _stats;
  std::thread _thread;
#ifdef __EMSCRIPTEN__
 public:
  // The browser's side (BatchUploader.cpp): a fetch answered, the page hidden.
  void WebAnswer(int token, int status);
  void WebPageHidden();

 private:
  void WebStart();
  void WebSchedule(double inMs);
  void WebTick();
  struct KeepAlive {
    int token;
    std::string id;
    size_t bytes;
  };
  long _timer = 0;
  bool _timerSet = false;
  int _nextToken = 1;
  int _inFlight = 0;  // the token of the one ordinary fetch under way
  std::string _inFlightId;
  size_t _inFlightBytes = 0;
  size_t _inFlightEvents = 0;
  std::vector<KeepAlive> _keepAlive;  // sent at page hide, answers still to come
  double _nextSealMs = 0;
  double _retryAtMs = 0;
#endif
};

}  // namespace engine
