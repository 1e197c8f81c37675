// The tests of the apps that move the phone, launch chat characters or act on every
// obstacle at once: the apps' fixture on a road cleared of the level's own obstacles,
// gates and pads, with the app taken from a gate (upgraded by a second copy when
// asked) and a clock that reads seconds since the tap.
#pragma once
#include <string>
#include <vector>

#include "AppsFixture.h"

namespace phonerun_test {

class MovesTest : public AppsTest {
 protected:
  // The run under way with nothing on the road but what the test places.
  void PlayOnEmptyRoad() {
    Play();
    ClearRoad();
  }
  void ClearRoad() {
    map()->obstacles.clear();
    for (engine::Transform* parent : {map()->obstaclesParent.get(), map()->gatesParent.get()})
      while (parent && parent->childCount() > 0) engine::Object::DestroyImmediate(parent->GetChild(0)->gameObject());
    engine::Transform* m = map()->transform();
    for (int i = m->childCount() - 1; i >= 0; --i)
      if (engine::Transform* road = m->GetChild(i); road->gameObject()->name == "Road")
        while (road->childCount() > 0) engine::Object::DestroyImmediate(road->GetChild(0)->gameObject());
  }

  // The app on the phone, ready to tap (grown in), upgraded when asked.
  template <class T = Tovrin::BtApp>
  T* Take(const std::string& app, bool upgraded = false) {
    TakeFromGate(app);
    if (upgraded) TakeFromGate(app);
    Wait(0.6f);
    T* b = Buttons().empty() ? nullptr : dynamic_cast<T*>(Buttons().back());
    EXPECT_NE(b, nullptr) << app;
    if (b) {
      EXPECT_EQ(b->isUpgraded, upgraded) << app;
    }
    return b;
  }

  // Taps and starts the clock: Since() is the game time since the tap.
  void TapNow(Tovrin::BtApp* b, int finger = 7) {
    ASSERT_NE(b, nullptr);
    engine::Vector3 corners[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vector3 s = Tovrin::TRBehaviour::cam()->trCamera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    engine::Input::Get().PushDown(finger, engine::Vector2(s.x, s.y));
    Step();
    engine::Input::Get().PushUp(finger, engine::Vector2(s.x, s.y));
    Step();  // the click, and the app's effect
    _tapAt = engine::Time::time();
  }
  float Since() const { return engine::Time::time() - _tapAt; }
  // Steps until `t` seconds after the tap.
  void Until(float t) {
    while (Since() < t) Step();
  }

  // The pitches the clip was played at, in order.
  std::vector<float> Pitches(std::string_view clip) {
    std::vector<float> out;
    for (const auto& p : device().plays())
      if (p.clip == clip) out.push_back(p.pitch);
    return out;
  }
  static bool Active(const engine::Ref<engine::GameObject>& fx) { return fx && fx->activeSelf(); }
  static float speedBase() { return character()->speedBase; }

 private:
  float _tapAt = 0;
};

}  // namespace phonerun_test
