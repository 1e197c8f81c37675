/*
 * Collects pointer events from SDL or from direct Push calls in a queue and turns them into
 * per-frame state once in each Events phase. Run first ages the previous frame's touches and
 * flags, then takes the queue as a batch; for each event it calls onApply, updates the touch list
 * and primary pointer through Apply, and passes the event to the gestures. Between runs the
 * touches and pointer stand still, so readers see one consistent frame. Gestures are held as plain
 * pointers, and removal during dispatch only empties their slot until the batch is done.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/GestureRecognizer.h"

namespace engine {

namespace {
// Finger ids from SDL are masked to non-negative values, so they cannot clash with this one. An
// idle PointerState also has fingerId -1, which is why Apply checks held before comparing ids.
constexpr int kMouseFinger = -1;
}

Input::Input(Engine& engine) : _engine(engine) {
  _queue.reserve(64);
  _batch.reserve(64);
  _touches.reserve(10);
  _gestures.reserve(8);
  engine.AddSystem(Phase::Events, this, -100);
}

// The engine was given a plain pointer to this object, so it is unregistered first. The
// recognizers are reset because no further event from here would end a gesture they are tracking.
Input::~Input() {
  _engine.RemoveSystem(this);
  for (GestureRecognizer* g : _gestures)
    if (g) g->Reset();
}

Input& Input::Get() { return Engine::Get().GetService<Input>(); }

Input* Input::Find() {
  Engine* e = Engine::Find();
  return e ? e->FindService<Input>() : nullptr;
}

void Input::PushDown(int fingerId, Vector2 p, bool isMouse) { _queue.push_back({PointerAction::Down, fingerId, p, isMouse}); }
void Input::PushMove(int fingerId, Vector2 p, bool isMouse) { _queue.push_back({PointerAction::Move, fingerId, p, isMouse}); }
void Input::PushUp(int fingerId, Vector2 p, bool isMouse) { _queue.push_back({PointerAction::Up, fingerId, p, isMouse}); }
void Input::PushCancel(int fingerId) { _queue.push_back({PointerAction::Cancel, fingerId, {0, 0}, false}); }

// Works out who will be down by replaying the queue over the current touches. With finger 1 down
// and Up 1, Down 2 queued, only finger 2 gets a cancel. The ids are gathered first because
// PushCancel appends to the queue being read; the cancels thus also land behind everything already
// queued.
void Input::CancelAll() {
  std::vector<int> down;
  for (const Touch& t : _touches)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) down.push_back(t.fingerId);
  for (const PointerEvent& e : _queue) {
    const auto it = std::find(down.begin(), down.end(), e.fingerId);
    if (e.action == PointerAction::Down && it == down.end()) down.push_back(e.fingerId);
    else if ((e.action == PointerAction::Up || e.action == PointerAction::Cancel) && it != down.end()) down.erase(it);
  }
  for (int id : down) PushCancel(id);
}

void Input::MakeFingerEvent(SDL_Event& e, uint32_t type, int fingerId, Vector2 position) {
  e = SDL_Event{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = fingerId;
  e.tfinger.x = position.x / static_cast<float>(Screen::width());
  // SDL measures y from the top, so it is flipped: y = 200 on a screen 800 high becomes 0.75, and
  // HandleSDLEvent turns that back into (1 - 0.75) * 800 = 200.
  e.tfinger.y = 1.0f - position.y / static_cast<float>(Screen::height());
  e.tfinger.pressure = 1;
}

bool Input::HandleSDLEvent(const SDL_Event& e) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches SDL makes up from the mouse: the mouse events below cover them.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // SDL's finger id is 64 bits wide; the mask keeps the low 30, which fit an int and are never
      // negative.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
      const Vector2 p{e.tfinger.x * w, (1.0f - e.tfinger.y) * h};
      if (e.type == SDL_FINGERDOWN) PushDown(id, p);
      else if (e.type == SDL_FINGERMOTION) PushMove(id, p);
      else PushUp(id, p);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // Mouse events that SDL makes up from touches: the finger events cover them.
      const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
      if (which == SDL_TOUCH_MOUSEID) return true;
      const Uint32 windowId = e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID;
      int ww = 0, wh = 0;
      if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &ww, &wh);
      // Without a usable window size, window points are taken to be screen pixels, a scale of 1.
      if (ww <= 0 || wh <= 0) {
        ww = Screen::width();
        wh = Screen::height();
      }
      // Window points to drawable pixels (they differ on high-density displays).
      const int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
      const int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
      // The half aims at the centre of the point. In a 400 x 800 window drawn at 800 x 1600, mouse
      // (10, 10) gives x = 10.5 * 2 = 21 and y = 1600 - 21 = 1579.
      const Vector2 p{(static_cast<float>(mx) + 0.5f) * w / static_cast<float>(ww),
                      h - (static_cast<float>(my) + 0.5f) * h / static_cast<float>(wh)};
      if (e.type == SDL_MOUSEMOTION) {
        // Motion without the left button is dropped, so hovering does not look like a dragging
        // finger.
        if (e.motion.state & SDL_BUTTON_LMASK) PushMove(kMouseFinger, p, true);
      } else if (e.button.button == SDL_BUTTON_LEFT) {
        if (e.type == SDL_MOUSEBUTTONDOWN) PushDown(kMouseFinger, p, true);
        else PushUp(kMouseFinger, p, true);
      }
      return true;
    }
    case SDL_KEYDOWN:
      // A phone's back button; Escape stands in for it on a keyboard. Held keys repeat: one press counts.
      if (e.key.repeat) return true;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) PushBackButton();
      return true;
    default: return false;
  }
}

// Apply adds an entry only when this finds none, so a finger id appears at most once. The pointer
// holds only until _touches grows or is erased from.
Touch* Input::Find(int fingerId) {
  for (Touch& t : _touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::AddGesture(GestureRecognizer* g) {
  if (!g) return;
  // A recognizer listed twice would hear each event twice.
  for (GestureRecognizer* x : _gestures)
    if (x == g) return;
  _gestures.push_back(g);
}

// During dispatch the slot is only set to null, because erasing would shift later recognizers
// under Run's index loop and one could miss the event. Run closes the holes after the batch;
// outside dispatch they are closed here.
void Input::RemoveGesture(GestureRecognizer* g) {
  for (auto& x : _gestures)
    if (x == g) {
      x = nullptr;
      _gestureHoles = true;
    }
  if (_dispatching == 0 && _gestureHoles) {
    _gestures.erase(std::remove(_gestures.begin(), _gestures.end(), nullptr), _gestures.end());
    _gestureHoles = false;
  }
}

void Input::Apply(const PointerEvent& e) {
  Touch* t = Find(e.fingerId);
  switch (e.action) {
    case PointerAction::Down:
      if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
        // A down without an up (a lost event): treat it as a fresh touch.
        t->phase = TouchPhase::Began;
      } else if (!t) {
        _touches.push_back({});
        t = &_touches.back();
      }
      // A finger that lifted and came down again within one frame reuses its ended entry, which
      // starts over as Began.
      t->fingerId = e.fingerId;
      t->position = t->startPosition = e.position;
      t->deltaPosition = {0, 0};
      t->phase = TouchPhase::Began;
      t->isMouse = e.isMouse;
      // The first finger keeps the primary pointer until it lifts or is cancelled; others going
      // down meanwhile do not take it over.
      if (!_pointer.held) {
        _pointer.down = _pointer.held = true;
        _pointer.fingerId = e.fingerId;
        _pointer.position = _pointer.pressPosition = e.position;
      }
      break;
    case PointerAction::Move:
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
      // Deltas add up over the frame's events: x going 10, 14, 13 gives 4 - 1 = 3.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // Began outlasts moves in the same frame, so a reader that looks once per frame still sees
      // the touch start.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      if (_pointer.held && _pointer.fingerId == e.fingerId) {
        _pointer.position = e.position;
        _pointer.moved = true;
      }
      break;
    case PointerAction::Up:
    case PointerAction::Cancel:
      if (!t) return;
      // A cancel carries a placeholder position of (0, 0), so the touch and the pointer keep their
      // last real one.
      if (e.action == PointerAction::Up) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
      }
      t->phase = e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      if (_pointer.held && _pointer.fingerId == e.fingerId) {
        _pointer.held = false;
        _pointer.up = true;
        if (e.action == PointerAction::Up) _pointer.position = e.position;
      }
      break;
  }
}

void Input::Run(Phase phase) {
  if (phase != Phase::Events) return;
  // Last frame's ended touches go; the rest stand still until an event moves them.
  _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 _touches.end());
  for (Touch& t : _touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // These flags last one frame while held carries over. A press and release in one batch leaves
  // down and up both true and held false.
  _pointer.down = _pointer.up = _pointer.moved = false;
  if (!_pointer.held) _pointer.fingerId = -1;
  // A queued back press shows for exactly one run; several presses queued before it count as one.
  _backDown = _backQueued;
  _backUsed = false;
  _backQueued = false;
  if (_backDown && onBackButton) onBackButton();

  // Swapping lets callbacks push new events safely during the loop: they go into _queue and wait
  // for the next run.
  _batch.swap(_queue);
  _queue.clear();
  ++_dispatching;
  for (const PointerEvent& e : _batch) {
    if (onApply) onApply(e);
    Apply(e);
    const bool overUI = e.action == PointerAction::Down && IsOverUI(e.position);
    // The size is read again each time, so a recognizer added by a callback hears the current
    // event too.
    for (size_t i = 0; i < _gestures.size(); ++i)
      if (GestureRecognizer* g = _gestures[i]) g->OnEvent(e, overUI);
  }
  --_dispatching;
  _batch.clear();
  if (_gestureHoles) {
    _gestures.erase(std::remove(_gestures.begin(), _gestures.end(), nullptr), _gestures.end());
    _gestureHoles = false;
  }
}

}  // namespace engine
