// The apps' tests: the game scene with the phone and the camera (the run fixture),
// plus helpers that take apps through gates and bonus offers, tap buttons through the
// touch input and the event system, and lay out a road of obstacles of their own.
#pragma once
#include <string>
#include <vector>

#include "e2e/RunFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/apps/AppGrid.h"
#include "game/apps/BonusApp.h"
#include "game/apps/BtApp.h"
#include "game/apps/BtElec.h"
#include "game/apps/BtFire.h"
#include "game/apps/FireBall.h"
#include "game/apps/Gate.h"
#include "game/apps/RewardedAd.h"
#include "game/world/Obstacles.h"

namespace phonerun_test {

class AppsTest : public RunTest {
 protected:
  void TearDown() override {
    Tovrin::RewardedAd::Install(nullptr);
    RunTest::TearDown();
  }

  // The run starts with the phone standing at the start line: no obstacle of the map
  // ends it, and distances on the road are the test's own.
  void Play() {
    RunTest::Play();
    character()->runSpeed = 0;
    Step();
  }

  // A gate of the live map offering `app` ("Fire", "Elec", ...), passed by the phone.
  Tovrin::Gate* PlaceGate(const std::string& app, engine::Vector3 at = {0, 0, 500}) {
    engine::GameObject* go = Place(("Gates/Gate" + app).c_str(), at);
    return go ? go->GetComponent<Tovrin::Gate>() : nullptr;
  }
  void Pass(Tovrin::Gate* gate) {
    ASSERT_NE(gate, nullptr);
    gate->OnTriggerExit(character()->col.get());
    Step();
  }
  void TakeFromGate(const std::string& app) { Pass(PlaceGate(app)); }

  // A bonus offer whose rewarded ads are always watched to their reward, with `app`
  // (an index into its candidates) rolled for the next grant.
  Tovrin::BonusApp* PayingOffer(size_t app) {
    Tovrin::RewardedAd::Install([](Tovrin::RewardedAd::Done done) {
      done(true);
      return true;
    });
    engine::GameObject* offer = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Apps/BonusApp"));
    Step();
    auto* bonus = offer->GetComponent<Tovrin::BonusApp>();
    bonus->_app = bonus->apps.at(app);
    return bonus;
  }

  // The buttons on the phone's screen that are not on their way out, in child order.
  std::vector<Tovrin::BtApp*> Buttons() const {
    std::vector<Tovrin::BtApp*> out;
    engine::Transform* area = player()->appPos.get();
    for (int i = 0; i < area->childCount(); ++i) {
      engine::GameObject* c = area->GetChild(i)->gameObject();
      if (auto* b = c->GetComponent<Tovrin::BtApp>(); b && !c->isDestroyed()) out.push_back(b);
    }
    return out;
  }
  std::vector<Tovrin::BtApp*> MergeList() const {
    std::vector<Tovrin::BtApp*> out;
    for (const auto& r : player()->appPhone)
      if (r) out.push_back(r.get());
    return out;
  }

  // A finger down and up on the button's centre, through the touch input: the event
  // system turns it into a click.
  void Tap(Tovrin::BtApp* b, int finger = 7) {
    ASSERT_NE(b, nullptr);
    engine::Vector3 corners[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const engine::Vector3 s = Tovrin::TRBehaviour::cam()->trCamera->WorldToScreenPoint(centre);
    engine::Input::Get().PushDown(finger, engine::Vector2(s.x, s.y));
    Step();
    engine::Input::Get().PushUp(finger, engine::Vector2(s.x, s.y));
    Step();
    Step();  // the tap's tweens take their first step
  }
  void Wait(float seconds) {
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) Step();
  }

  // The map's list holds only `obstacles` from now on (the authored ones stay on the
  // road, out of the apps' reach), so a test sees exactly the targets it placed.
  engine::GameObject* Obstacle(engine::Vector3 at, const char* kind = "Obstacles/Block") {
    if (!_ownList) {
      map()->obstacles.clear();
      for (engine::Transform* t = map()->obstaclesParent.get(); t && t->childCount() > 0;)
        engine::Object::DestroyImmediate(t->GetChild(0)->gameObject());
      _ownList = true;
    }
    engine::GameObject* go = Place(kind, at, map()->obstaclesParent.get());
    if (go) map()->obstacles.emplace_back(go);
    return go;
  }
  // How many live objects of the map carry component T (fire balls, effects).
  template <class T>
  int CountInMap() const {
    std::vector<T*> found;
    map()->gameObject()->GetComponentsInChildren(found, true);
    int n = 0;
    for (T* c : found) n += !c->gameObject()->isDestroyed();
    return n;
  }
  int CountNamed(const std::string& prefix) const {
    int n = 0;
    engine::Transform* t = map()->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      engine::GameObject* c = t->GetChild(i)->gameObject();
      n += !c->isDestroyed() && c->name.rfind(prefix, 0) == 0;
    }
    return n;
  }

 private:
  bool _ownList = false;
};

}  // namespace phonerun_test
