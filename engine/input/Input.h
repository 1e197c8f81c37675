// Input: touches for the frame, fed by the window (SDL finger events, and the left
// mouse button as one finger) or by tests (the Push* calls). Positions are screen
// pixels with the origin at the bottom-left, like Camera::WorldToScreenPoint.
// Events are queued as they arrive and applied on Phase::Events, in order; the
// gesture recognizers see every one of them, the per-frame touch list sums them up.
//
// The UI reads the primary pointer (`pointer()`): down / held / up this frame and
// its position. Gestures keep receiving a drag that began on a UI element unless
// they ask not to (GestureRecognizer::allowTouchesOverUI).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // screen pixels
  Vector2 deltaPosition{0, 0};  // screen pixels, since the last frame
  Vector2 startPosition{0, 0};  // screen pixels, where the finger went down
  TouchPhase phase = TouchPhase::Began;
  bool isMouse = false;
};

// A raw pointer event, as queued.
enum class PointerAction { Down, Move, Up, Cancel };
struct PointerEvent {
  PointerAction action;
  int fingerId;
  Vector2 position;  // screen pixels
  bool isMouse;
};

// The first finger down (or the mouse), as the UI wants it.
struct PointerState {
  bool down = false;  // went down this frame
  bool held = false;  // is down now
  bool up = false;    // was released this frame
  bool moved = false;
  Vector2 position{0, 0};       // screen pixels
  Vector2 pressPosition{0, 0};  // screen pixels
  int fingerId = -1;
};

class Input final : public Service, public System {
 public:
  explicit Input(Engine& engine);
  ~Input() override;

  // The running engine's input, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static Input& Get();
  static Input* Find();

  // Queue events at screen pixels (tests script touches this way; the window calls them too).
  void PushDown(int fingerId, Vector2 position, bool isMouse = false);
  void PushMove(int fingerId, Vector2 position, bool isMouse = false);
  void PushUp(int fingerId, Vector2 position, bool isMouse = false);
  void PushCancel(int fingerId);
  // Cancels every finger that is down, or will be once the queue is applied (the
  // system took the touches away: the game went to the background).
  void CancelAll();
  // The device's back button (Escape on a keyboard), pressed once.
  void PushBackButton() { _backQueued = true; }
  // Converts one SDL event (finger, mouse, the back key) into queued input; true if it was one.
  bool HandleSDLEvent(const SDL_Event& e);
  // The finger event SDL would give for a touch at screen pixels (origin bottom-left),
  // in the window's 0..1 coordinates: what HandleSDLEvent reads back to those pixels.
  static void MakeFingerEvent(SDL_Event& e, uint32_t type, int fingerId, Vector2 position);

  // This frame's touches (those that ended last frame are gone).
  int touchCount() const { return static_cast<int>(_touches.size()); }
  const Touch& GetTouch(int index) const { return _touches[static_cast<size_t>(index)]; }
  const PointerState& pointer() const { return _pointer; }
  bool GetMouseButtonDown(int button) const { return button == 0 && _pointer.down; }
  bool GetMouseButton(int button) const { return button == 0 && _pointer.held; }
  bool GetMouseButtonUp(int button) const { return button == 0 && _pointer.up; }
  Vector2 mousePosition() const { return _pointer.position; }  // screen pixels
  // The back button went down this frame.
  bool backButtonDown() const { return _backDown; }
  // Takes this frame's press for one handler: true once, for the first caller, so
  // the top-most panel closes and nothing under it sees the same press.
  bool UseBackButton() {
    if (!_backDown || _backUsed) return false;
    _backUsed = true;
    return true;
  }

  // Gestures hear every event in order (non-owning; remove before destroying).
  void AddGesture(GestureRecognizer* g);
  void RemoveGesture(GestureRecognizer* g);
  // Asked when a touch begins: does a UI element lie under this point (screen pixels)?
  using OverUIQuery = bool (*)(void* context, Vector2 screenPoint);
  void SetOverUIQuery(OverUIQuery query, void* context) {
    _overUI = query;
    _overUIContext = context;
  }
  bool IsOverUI(Vector2 p) const { return _overUI && _overUI(_overUIContext, p); }

  // Hear every event as it is applied in its frame, and each press of the back
  // button: a replay recorder keeps them with their frame numbers.
  std::function<void(const PointerEvent&)> onApply;
  std::function<void()> onBackButton;

  void Run(Phase phase) override;

 private:
  void Apply(const PointerEvent& e);
  Touch* Find(int fingerId);

  Engine& _engine;
  std::vector<PointerEvent> _queue;
  std::vector<PointerEvent> _batch;
  std::vector<Touch> _touches;
  std::vector<GestureRecognizer*> _gestures;
  PointerState _pointer;
  OverUIQuery _overUI = nullptr;
  void* _overUIContext = nullptr;
  int _dispatching = 0;
  bool _gestureHoles = false;
  bool _backQueued = false;
  bool _backDown = false;
  bool _backUsed = false;
};

}  // namespace engine
