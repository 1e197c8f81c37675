// The analytics events waiting to be delivered, kept on disk so that neither a
// kill nor a night offline loses them. Events are appended one JSON line each to
// the open batch; a batch is sealed (renamed, never rewritten) when it holds
// BATCH_EVENTS events or the uploader asks, and gets its id then: the id it is
// sent under every time, so a collector can drop a retry it already has.
//
// The queue is bounded: past MAX_BATCHES sealed batches the oldest is deleted and
// its events are added to the drop counter (kept in the folder, across launches).
// Every file of the folder is read through the bounded readers: a batch that is
// not a batch is set aside with one log line, never sent.
//
// Thread-safe: the game appends on its main thread, the uploader reads and
// removes on its own.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EventBatch {
  std::string id;
  std::vector<std::string> events;  // one JSON object each
  size_t bytes = 0;                 // of the events' text
};

class EventQueue {
 public:
  static constexpr size_t BATCH_EVENTS = 100;
  static constexpr size_t MAX_BATCHES = 50;
  static constexpr size_t MAX_EVENT_BYTES = 4096;     // a longer event is refused with a log line
  static constexpr size_t MAX_BATCH_FILE_BYTES = 1u << 20;

  // `folder` is made if missing; `session` names the batches sealed by this launch.
  EventQueue(std::string folder, std::string session);

  // Appends one event (one line of JSON, no newline) to the open batch, on disk at
  // once. False when it is refused (too long, or the folder cannot be written).
  bool Append(std::string_view event);
  // Seals the open batch if it holds anything.
  void Seal();
  // The oldest sealed batch, read and checked; none when there is none.
  std::optional<EventBatch> Oldest();
#ifdef __EMSCRIPTEN__
  // The sealed batches, oldest first, read and checked (the page's last send at hide).
  std::vector<EventBatch> Sealed();
#endif
  // Removes a sealed batch (delivered, or refused by the collector for good).
  void Remove(const std::string& id);
  // Deletes every event waiting (the player withdrew consent).
  void Clear();

  uint64_t dropped() const;          // events dropped past the bound, ever
  size_t openEvents() const;         // in the open batch
  size_t sealedBatches() const;
  const std::string& folder() const { return _folder; }

  // Parses a sealed batch file's bytes (also the fuzz target's entry): one event per
  // line, each a JSON object; the batch id comes from the file name.
  static std::optional<EventBatch> ParseBatch(std::string_view id, std::string_view text);

 private:
  std::vector<std::string> SealedIds() const;  // oldest first; caller holds the lock
  void SealLocked();
  void DropPastBound();
  void StoreDropped() const;

  mutable std::mutex _lock;
  std::string _folder;
  std::string _session;
  uint64_t _sealSerial = 0;
  size_t _open = 0;
  uint64_t _dropped = 0;
};

}  // namespace engine
