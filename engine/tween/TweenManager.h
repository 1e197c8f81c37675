// TweenManager: the engine's tweens. One per engine (a Service), run as a System:
// tweens of UpdateType::Normal in Phase::Tweens (scaled ones by deltaTime, real-time
// ones by unscaledDeltaTime) and tweens of UpdateType::Fixed in every fixed step
// (Phase::FixedAfterUpdate, by the fixed step). Game code does not talk to it: it uses
// the handles (Tween.h), the Tweens:: functions and the DO* shortcuts.
//
// Storage: tweens live in slots of fixed blocks that never move, recycled through a
// free list; waypoint and sequence-item arrays come from pools that keep their
// capacity. Creating a tween allocates only when a pool is exhausted; a frame that
// only advances tweens allocates nothing.
//
// Timing rules:
// - A tween first advances in the first tween update of a later frame (or fixed step)
//   than the one that created it, so its elapsed time is the time since its creation.
// - Completion callbacks run in the update in which the tween ends. Callbacks may
//   start tweens (they first advance next frame) and kill any tween, their own too;
//   a killed tween's slot is only reused once no callback is running.
// - A tween whose target (or animated object) is destroyed ends silently.
#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDrivers.h"

namespace engine {

namespace tween_detail {

struct SeqItem {
  double start = 0;  // seconds into the sequence's loop
  double end = 0;    // seconds into the sequence's loop
  uint32_t child = 0;
  uint32_t childSerial = 0;  // 0: a callback
  bool done = false;         // reached (callback run, tween at its end) in this loop
  TweenCallback callback;
};

inline constexpr size_t DRIVER_BUFFER = 96;

struct Slot : TweenState {
  enum class State : uint8_t { Free, Alive, Dead };
  enum CallbackBit : uint8_t { ON_START = 1, ON_UPDATE = 2, ON_STEP_COMPLETE = 4, ON_COMPLETE = 8 };
  // What every update reads comes first, then the driver; callbacks and sequence
  // items, read only when present, come last.
  uint32_t serial = 0;
  State state = State::Free;
  uint8_t callbacks = 0;  // CallbackBit set
  uint8_t running = 0;    // CallbackBit of the callbacks running now
  bool isSequence = false;
  bool nested = false;
  bool started = false;
  bool delayDone = true;
  bool paused = false;
  bool unscaled = false;
  bool hasTarget = false;
  bool targetIsDriven = false;     // the target is the object the driver animates
  bool driverInline = false;
  bool busy = false;               // its own callbacks are running
  bool finishing = false;          // its completion callback is running
  bool completeRequested = false;  // completed from inside its own callbacks
  UpdateType updateType = UpdateType::Normal;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1: forever
  int completedLoops = 0;
  float duration = 0;  // seconds, of one loop
  float delay = 0;     // seconds
  float elapsedDelay = 0;      // seconds
  float createdFixedTime = 0;  // seconds (Time::fixedTime when made)
  uint64_t createdFrame = 0;
  double elapsed = 0;  // seconds, over all loops
  int64_t loop = 0;    // the loop it is in, and how far into it in seconds (last evaluated)
  double inner = 0;
  Driver* driver = nullptr;
  alignas(16) unsigned char driverBuffer[DRIVER_BUFFER];
  RefBase target;
  int64_t loopIndex = 0;  // sequences: the loop their items are in
  double seqPos = 0;      // sequences: the timeline position last applied, seconds
  double lastInsert = 0;  // sequences: where Join puts the next item, seconds
  uint32_t parent = 0;
  uint32_t parentSerial = 0;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete;
  std::vector<SeqItem> items;
};

}  // namespace tween_detail

class TweenManager final : public Service, public System {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The running engine's tween manager, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static TweenManager& Get();
  static TweenManager* Find();

  void Run(Phase phase) override;

  // A tween of `duration` seconds driven by a D built from args, bound to `target`.
  template <class D, class... Args>
  Tween Create(float duration, const Object* target, Args&&... args) {
    auto [index, slot] = Allocate(false, duration, target);
    if constexpr (sizeof(D) <= tween_detail::DRIVER_BUFFER && alignof(D) <= 16) {
      slot->targetIsDriven = target != nullptr;
    slot->driver = ::new (static_cast<void*>(slot->driverBuffer)) D(std::forward<Args>(args)...);
      slot->driverInline = true;
    } else {
      slot->driver = new D(std::forward<Args>(args)...);
      slot->driverInline = false;
    }
    return Tween(index, slot->serial);
  }
  Sequence CreateSequence();
  // The waypoint array of a tween just made (empty, room for `capacity`).
  std::vector<Vector4>* Points(const TweenHandle& t, size_t capacity);

  tween_detail::Slot* Resolve(uint32_t index, uint32_t serial);
  tween_detail::Slot* Resolve(const TweenHandle& h) { return Resolve(h.index(), h.serial()); }

  void Kill(const TweenHandle& h, bool complete);
  void Complete(const TweenHandle& h);
  void SetUpdate(const TweenHandle& h, UpdateType type, bool unscaled);
  // Sequence building, `at` and `seconds` in seconds of the sequence's timeline; false
  // (with a log line) when the item cannot be placed.
  bool Insert(const TweenHandle& seq, double at, const TweenHandle& child, bool join);
  bool InsertCallback(const TweenHandle& seq, double at, TweenCallback&& cb);
  bool AppendInterval(const TweenHandle& seq, float seconds);

  int KillTarget(const Object* target, bool complete);
  int CompleteTarget(const Object* target);
  int KillAll(bool complete);
  bool IsTweening(const Object* target);
  // Tweens alive (sequences count once each, and so do the tweens inside them).
  int ActiveCount() const { return _alive; }
  // Slots made so far (the pool's size).
  size_t Capacity() const { return _blocks.size() * BLOCK; }

 private:
  static constexpr uint32_t BLOCK = 256;
  // Items a new sequence's list has room for before it grows.
  static constexpr size_t SEQUENCE_ITEMS = 8;
  // Float time steps add up with rounding: a tween this close to its end has ended.
  static constexpr double END_TOLERANCE = 1e-6;
  struct Entry {
    uint32_t index;
    uint32_t serial;
  };

  tween_detail::Slot& At(uint32_t i) { return _blocks[i / BLOCK][i % BLOCK]; }
  std::pair<uint32_t, tween_detail::Slot*> Allocate(bool sequence, float duration, const Object* target);
  bool Alive(const tween_detail::Slot& s, uint32_t serial) const {
    return s.state == tween_detail::Slot::State::Alive && s.serial == serial;
  }
  // The driver checks its own object on every step; a separate target is checked here.
  static bool TargetAlive(const tween_detail::Slot& s) {
    return !s.hasTarget || (s.targetIsDriven && s.started) || s.target.GetObject() != nullptr;
  }

  // A new item at the end of sequence `seq`'s list (taken from the pool when it has none).
  tween_detail::SeqItem& NewItem(tween_detail::Slot& seq);
  void Advance(uint32_t index, float dt);
  bool Start(uint32_t index);
  static void Locate(const tween_detail::Slot& s, double total, int64_t& loop, double& inner);
  bool Evaluate(uint32_t index, double total);
  bool EvaluateLoop(uint32_t index, int64_t loop, double inner, bool ended);
  bool EvaluateBody(uint32_t index, int64_t loop, double inner, bool ended);
  bool EvaluateSequence(uint32_t index, int64_t loop, double inner);
  bool SequenceGoto(uint32_t index, double position);
  bool EvaluateNested(uint32_t index, double local);
  void Finish(uint32_t index);
  void CompleteSlot(uint32_t index);
  void Release(uint32_t index);
  void Reclaim(uint32_t index);
  static void DestroyDriver(tween_detail::Slot& s);
  void Leave();
  int ForTargets(const Object* target, bool all, bool complete, bool kill);

  Engine& _engine;
  std::vector<std::unique_ptr<tween_detail::Slot[]>> _blocks;
  std::vector<uint32_t> _free;
  std::vector<Entry> _active[2];  // by UpdateType
  std::vector<uint32_t> _pendingRelease;
  std::vector<Entry> _scratch;
  std::vector<std::vector<Vector4>> _pointPool;
  std::vector<std::vector<tween_detail::SeqItem>> _itemPool;
  uint32_t _used = 0;  // slots handed out at least once
  int _alive = 0;
  int _depth = 0;  // > 0 while callbacks may be running

  static inline TweenManager* _instance = nullptr;
  static inline uint32_t _nextSerial = 0;
};

namespace tween_detail {
// The manager a new tween goes to, or null with one log line when no engine runs
// (a tween made from a tool with no frame loop does nothing rather than abort).
TweenManager* ManagerForNewTween();
}  // namespace tween_detail

}  // namespace engine
