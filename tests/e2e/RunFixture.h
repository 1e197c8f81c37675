// Whole runs: the game scene as the application loads it, with the phone and the
// camera rig, steered by synthetic touches through the real pan gesture.
#pragma once
#include <cmath>
#include <string>

#include "game/GameFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

namespace phonerun_test {

class RunTest : public GameTest {
 protected:
  // The game scene with level `level` (1-based) on offer, in Home after one frame.
  void Boot(int level = 1) {
    StartHub();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    // The phone lives under the game object, where the touch input finds it.
    if (!Tovrin::TRBehaviour::player()) {
      engine::GameObject* t = engine::Resources::Load<engine::GameObject>("Player/Player");
      ASSERT_NE(t, nullptr);
      engine::Instantiate(t, game()->transform());
    }
    if (!Tovrin::TRBehaviour::cam()) {
      engine::GameObject* t = engine::Resources::Load<engine::GameObject>("Player/CameraRig");
      ASSERT_NE(t, nullptr);
      engine::Instantiate(t)->GetComponent<Tovrin::CameraFollow>()->followTarget = character()->transform();
    }
    for (int i = 1; i < level; ++i) data()->NextLevel();
    Step();
    ASSERT_EQ(game()->state(), Tovrin::States::Home);
    ASSERT_EQ(MapName(), "Map" + std::to_string(level - 1));
  }
  void Play() {
    game()->SetState(Tovrin::States::Playing);
    Step();
  }

  static Tovrin::Player* player() { return Tovrin::TRBehaviour::player().get(); }
  static Tovrin::Character* character() { return player()->character.get(); }
  static engine::Vector3 phone() { return character()->transform()->position(); }
  static Tovrin::Map* map() { return game()->map.get(); }
  Tovrin::States state() const { return game()->state(); }
  size_t Plays(std::string_view clip) { return device().CountPlays(clip); }

  // A road with nothing on it: no obstacle, gate, side road or pad moves the phone.
  void EmptyRoad() {
    for (const char* part : {"Obstacles", "SideRoads", "Gates", "Road"})
      if (engine::Transform* t = map()->transform()->Find(part)) engine::Object::DestroyImmediate(t->gameObject());
    map()->obstacles.clear();
    map()->sideroads.clear();
  }

  // Puts a copy of a road template into the live map (before the run starts).
  engine::GameObject* Place(const char* path, engine::Vector3 at, engine::Transform* parent = nullptr) {
    engine::GameObject* t = engine::Resources::Load<engine::GameObject>(path);
    EXPECT_NE(t, nullptr) << path;
    if (!t) return nullptr;
    engine::GameObject* go = engine::Instantiate(t, parent ? parent : map()->transform());
    go->transform()->SetPosition(at);
    return go;
  }

  // Steps frames until `done` holds or `seconds` of game time pass; false on time-out.
  template <class F>
  bool StepUntil(F done, float seconds) {
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
      Step();
      if (done()) return true;
    }
    return false;
  }

  // One finger on the screen where a phone at world x comes to rest, on the phone's row:
  // above world x once the rig has followed the phone there.
  engine::Vector2 ScreenAbove(float worldX) {
    auto c = Tovrin::TRBehaviour::cam();
    const float shift = c->transform()->position().x - c->cameraFollow->RigXFor(worldX);
    const engine::Vector3 s =
        c->trCamera->WorldToScreenPoint(engine::Vector3(worldX + shift, player()->basePos.y, phone().z));
    return {s.x, s.y};
  }
  // A drag from the phone to world x over a few frames, the finger kept down.
  void DragTo(float worldX, int frames = 4) {
    engine::Input* in = &engine::Input::Get();
    if (!_fingerDown) {
      in->PushDown(1, ScreenAbove(phone().x));
      _fingerDown = true;
      Step();
    }
    const engine::Vector2 from = ScreenAbove(phone().x), to = ScreenAbove(worldX);
    for (int i = 1; i <= frames; ++i) {
      in->PushMove(1, from + (to - from) * (static_cast<float>(i) / frames));
      Step();
    }
  }
  void Lift() {
    if (_fingerDown) engine::Input::Get().PushUp(1, ScreenAbove(phone().x));
    _fingerDown = false;
    Step();
  }

  // A thumb on a button through the event system: down at its middle now, up where it
  // pressed on Release.
  void Press(engine::Component* button) {
    engine::Vector3 k[4];
    button->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
    const engine::Vector3 s = Tovrin::TRBehaviour::cam()->trCamera->WorldToScreenPoint((k[0] + k[2]) * 0.5f);
    _pressAt = engine::Vector2(s.x, s.y);
    engine::UISystem::Get().eventSystem.PointerDown(THUMB, _pressAt);
    _pressed = true;
  }
  void Release() {
    if (_pressed) engine::UISystem::Get().eventSystem.PointerUp(THUMB, _pressAt);
    _pressed = false;
  }
  // An obstacle in the phone's lane between `near` and `far` metres ahead.
  bool ObstacleAhead(float near, float far) const {
    for (const auto& o : map()->obstacles) {
      if (!o || !o->activeInHierarchy()) continue;
      const engine::Vector3 at = o->transform()->position();
      const float dz = at.z - phone().z;
      if (dz > near && dz < far && std::fabs(at.x - phone().x) < 1.4f) return true;
    }
    return false;
  }

 private:
  static constexpr int THUMB = 8;
  bool _fingerDown = false;
  bool _pressed = false;
  engine::Vector2 _pressAt{0, 0};
};

}  // namespace phonerun_test
