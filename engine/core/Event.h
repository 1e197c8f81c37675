// Multicast events: listeners run in the order they were added; a listener added
// while the event is being raised takes effect from the next raise, and one removed
// while it is being raised is not called again.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns a token for RemoveListener.
  int AddListener(Listener fn) {
    const int id = _nextId++;
    if (_raising > 0) _pending.push_back({id, std::move(fn), false});
    else _listeners.push_back({id, std::move(fn), false});
    return id;
  }
  void RemoveListener(int id) {
    for (auto& l : _listeners)
      if (l.id == id) l.removed = true;
    for (auto& l : _pending)
      if (l.id == id) l.removed = true;
    if (_raising == 0) Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : _listeners) l.removed = true;
    _pending.clear();
    if (_raising == 0) Compact();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& l : _listeners) n += !l.removed;
    for (auto& l : _pending) n += !l.removed;
    return n;
  }

  void Invoke(Args... args) {
    ++_raising;
    const size_t n = _listeners.size();
    for (size_t i = 0; i < n; ++i) {
      if (_listeners[i].removed) continue;
      _listeners[i].fn(args...);
    }
    if (--_raising == 0) {
      for (auto& p : _pending) _listeners.push_back(std::move(p));
      _pending.clear();
      Compact();
    }
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool removed;
  };
  void Compact() {
    size_t w = 0;
    for (size_t r = 0; r < _listeners.size(); ++r)
      if (!_listeners[r].removed) {
        if (w != r) _listeners[w] = std::move(_listeners[r]);
        ++w;
      }
    _listeners.resize(w);
  }
  std::vector<Entry> _listeners;
  std::vector<Entry> _pending;
  int _nextId = 1;
  int _raising = 0;
};

}  // namespace engine
