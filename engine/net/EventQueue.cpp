/*
 * Keeps events in one folder, whose file names are the queue's state: Append writes lines to the
 * open file, SealLocked renames that file to a batch, and Oldest, Remove and Clear work on the
 * sealed files. The list of batches is read from the folder at each use, so those of an earlier
 * launch are found with no index to keep in step. In memory there are only the open file's line
 * count, the drop total and the seal serial, guarded by one mutex that the public methods take and
 * the private helpers expect to be held.
 */
#include "engine/net/EventQueue.h"
#include "engine/net/detail/Words.h"

#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/BoundedReader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "[Events]";
constexpr std::string_view kOpen = "open.jsonl";
constexpr std::string_view kDropped = "dropped.txt";
constexpr std::string_view kBatchStart = "batch-";
constexpr std::string_view kBatchEnd = ".jsonl";

using detail::Words;

std::string BatchFile(const std::string& folder, std::string_view id) {
  return Words({folder, "/", kBatchStart, id, kBatchEnd});
}

// Ids are made of letters, digits and '-' only: a name that is not one is not ours.
bool IsBatchId(std::string_view id) {
  // Since '/' and '.' are refused too, an id passed to Remove or ParseBatch cannot name a path
  // outside the folder.
  if (id.empty() || id.size() > 80) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Counts newlines, so a last line cut short is left out, just as ParseBatch leaves it out; a file
// that cannot be read counts as 0.
size_t CountLines(const std::string& path) {
  std::string text;
  if (!ReadFileBounded(path, text, EventQueue::MAX_BATCH_FILE_BYTES)) return 0;
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

EventQueue::EventQueue(std::string folder, std::string session) : _folder(std::move(folder)), _session(std::move(session)) {
  std::error_code ec;
  fs::create_directories(_folder, ec);
  if (ec) Debug::LogWarning(Words({kPrefix, " cannot make ", _folder, ": ", ec.message()}));
  std::string text;
  if (ReadFileBounded(Words({_folder, "/", kDropped}), text, 32)) {
    uint64_t n = 0;
    bool digits = !text.empty();
    for (char c : text) {
      if (c == '\n') break;
      // The bound is tested before multiplying: at n = (UINT64_MAX - 9) / 10 even a 9 as next
      // digit still fits, so the sum cannot wrap.
      if (c < '0' || c > '9' || n > (UINT64_MAX - 9) / 10) {
        digits = false;
        break;
      }
      n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (digits) _dropped = n;
    else Debug::LogWarning(Words({kPrefix, " ", _folder, "/", kDropped, " is not a count; counting from 0"}));
  }
  // What a previous launch left open (it was killed, or quit mid-batch) goes out first.
  std::lock_guard<std::mutex> hold(_lock);
  // The drop total has to be loaded by now: sealing may push out old batches, which adds to that
  // total and writes it back.
  _open = CountLines(Words({_folder, "/", kOpen}));
  SealLocked();
}

bool EventQueue::Append(std::string_view event) {
  // A newline inside an event would split it into two lines, neither of them the event.
  if (event.empty() || event.size() > MAX_EVENT_BYTES || event.find('\n') != std::string_view::npos) {
    Debug::LogWarning(Words({kPrefix, " an event of ", std::to_string(event.size()), " bytes is not queued"}));
    return false;
  }
  std::lock_guard<std::mutex> hold(_lock);
  const std::string path = Words({_folder, "/", kOpen});
  // Opened and closed for each event, so no handle is held when the file is renamed; "ab" creates
  // a new file after a seal.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    Debug::LogWarning(Words({kPrefix, " cannot write ", path}));
    return false;
  }
  // One write of the line and its newline: a kill leaves the line whole or cut, and
  // a cut last line is dropped by the reader.
  std::string line;
  line.reserve(event.size() + 1);
  line.append(event).push_back('\n');
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  std::fclose(f);
  if (!ok) return false;
  // If the seal fails, the count stays at or above the limit and the next append tries again.
  if (++_open >= BATCH_EVENTS) SealLocked();
  return true;
}

void EventQueue::Seal() {
  std::lock_guard<std::mutex> hold(_lock);
  SealLocked();
}

// The mutex is not recursive, so Append and the constructor, which already hold it, must come here
// and not to Seal.
void EventQueue::SealLocked() {
  const std::string open = Words({_folder, "/", kOpen});
  std::error_code ec;
  if (!fs::exists(open, ec) || fs::file_size(open, ec) == 0) {
    _open = 0;
    return;
  }
  // Oldest first by name: the sealing time in milliseconds, then this launch and a serial.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  char stamp[32];
  // Padded to 13 digits so that text order is time order: 0999999999999 sorts before
  // 1000000000000, while a bare 999999999999 would sort after it.
  std::snprintf(stamp, sizeof stamp, "%013lld", static_cast<long long>(ms));
  // The serial keeps two seals within one millisecond apart, as in 1700000000000-ab-3 for session
  // "ab". The session may hold only characters IsBatchId accepts, or SealedIds would pass over the
  // file.
  const std::string id = std::string(stamp) + "-" + _session + "-" + std::to_string(++_sealSerial);
  fs::rename(open, BatchFile(_folder, id), ec);
  if (ec) {
    Debug::LogWarning(Words({kPrefix, " cannot seal ", open, ": ", ec.message()}));
    return;
  }
  _open = 0;
  DropPastBound();
}

std::vector<std::string> EventQueue::SealedIds() const {
  std::vector<std::string> ids;
  std::error_code ec;
  for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test keeps the subtraction below from wrapping and demands an id of at least one
    // character: "batch-.jsonl" has exactly 12 and is skipped.
    if (name.size() <= kBatchStart.size() + kBatchEnd.size() || !name.starts_with(kBatchStart) ||
        !name.ends_with(kBatchEnd))
      continue;
    std::string id = name.substr(kBatchStart.size(), name.size() - kBatchStart.size() - kBatchEnd.size());
    if (IsBatchId(id)) ids.push_back(std::move(id));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

void EventQueue::DropPastBound() {
  std::vector<std::string> ids = SealedIds();
  if (ids.size() <= MAX_BATCHES) return;
  // Adding on the left avoids an unsigned subtraction; with 52 ids, indexes 0 and 1 go, the two
  // oldest.
  for (size_t i = 0; i + MAX_BATCHES < ids.size(); ++i) {
    const std::string path = BatchFile(_folder, ids[i]);
    // Must be counted before the file is removed.
    const size_t lost = CountLines(path);
    std::error_code ec;
    fs::remove(path, ec);
    _dropped += lost;
    Debug::LogWarning(Words({kPrefix, " the queue is full: the oldest batch (", std::to_string(lost), " events) is dropped, ", std::to_string(_dropped), " dropped in all"}));
  }
  StoreDropped();
}

void EventQueue::StoreDropped() const {
  const std::string path = Words({_folder, "/", kDropped});
  // Written beside the old file and then renamed over it, so a kill during the write leaves the
  // previous count in place.
  const std::string tmp = path + ".tmp";
  if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
    const std::string text = std::to_string(_dropped) + "\n";
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
  }
}

// Gives nothing only for a bad id; text without a usable event gives a batch with no events, a
// difference Oldest relies on.
std::optional<EventBatch> EventQueue::ParseBatch(std::string_view id, std::string_view text) {
  if (!IsBatchId(id)) return std::nullopt;
  EventBatch batch;
  batch.id = std::string(id);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;  // a last line cut by a kill: never whole, never sent
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    Json j;
    // Checked line by line because the uploader pastes the lines unchanged into one JSON array,
    // where a single broken one would spoil the whole body.
    if (line.size() > MAX_EVENT_BYTES || !ParseJsonBounded(line, j, "an event of batch " + batch.id, kPrefix, ReadLimits{MAX_EVENT_BYTES, 8}) ||
        !j.is_object()) {
      Debug::LogWarning(Words({kPrefix, " batch ", batch.id, " holds a line that is not an event; it is skipped"}));
      continue;
    }
    batch.bytes += line.size();
    batch.events.emplace_back(line);
  }
  return batch;
}

std::optional<EventBatch> EventQueue::Oldest() {
  std::lock_guard<std::mutex> hold(_lock);
  for (const std::string& id : SealedIds()) {
    const std::string path = BatchFile(_folder, id);
    std::string text, why;
    std::optional<EventBatch> batch;
    if (ReadFileBounded(path, text, MAX_BATCH_FILE_BYTES, &why)) batch = ParseBatch(id, text);
    if (batch && !batch->events.empty()) return batch;
    // Unreadable or empty: set aside once, so it neither blocks the queue nor is lost without a word.
    std::error_code ec;
    // Read well but holding no event: there is nothing to keep, so it is deleted and the next
    // oldest is tried.
    if (batch) {
      fs::remove(path, ec);
      continue;
    }
    Debug::LogWarning(Words({kPrefix, " ", path, " cannot be read (", why, "); it is set aside"}));
    // The added ending takes the file out of SealedIds, so it no longer counts towards the bound.
    // If the rename fails it is deleted, or it would come up first at each call.
    fs::rename(path, path + ".bad", ec);
    if (ec) fs::remove(path, ec);
  }
  return std::nullopt;
}

#ifdef __EMSCRIPTEN__
std::vector<EventBatch> EventQueue::Sealed() {
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> hold(_lock);
    // Only the listing is done under the lock; a batch removed before its turn fails to read and
    // is skipped.
    ids = SealedIds();
  }
  std::vector<EventBatch> out;
  for (const std::string& id : ids) {
    std::string text;
    if (!ReadFileBounded(BatchFile(_folder, id), text, MAX_BATCH_FILE_BYTES, nullptr)) continue;
    std::optional<EventBatch> batch = ParseBatch(id, text);
    if (batch && !batch->events.empty()) out.push_back(std::move(*batch));
  }
  return out;
}
#endif

void EventQueue::Remove(const std::string& id) {
  if (!IsBatchId(id)) return;
  std::lock_guard<std::mutex> hold(_lock);
  std::error_code ec;
  // A file already gone is no error, so two answers for the same batch do no harm.
  fs::remove(BatchFile(_folder, id), ec);
}

void EventQueue::Clear() {
  std::lock_guard<std::mutex> hold(_lock);
  std::error_code ec;
  // The ids are collected before the first removal, so the folder is not changed while it is being
  // walked. Events cleared here are not added to the drop total.
  for (const std::string& id : SealedIds()) fs::remove(BatchFile(_folder, id), ec);
  fs::remove(Words({_folder, "/", kOpen}), ec);
  _open = 0;
}

uint64_t EventQueue::dropped() const {
  std::lock_guard<std::mutex> hold(_lock);
  return _dropped;
}

size_t EventQueue::openEvents() const {
  std::lock_guard<std::mutex> hold(_lock);
  return _open;
}

size_t EventQueue::sealedBatches() const {
  std::lock_guard<std::mutex> hold(_lock);
  return SealedIds().size();
}

}  // namespace engine
