// The player's test scene: the service hub, the stored data, a game object with the
// authored phone under it, the authored camera rig following it and a long road of
// ground, reset the way a new map resets them. Touches go through the real input
// and pan gesture recognizer.
#pragma once
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/GameFixture.h"
#include "game/player/Cam.h"
#include "game/player/CameraFollow.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/skins/SkinManager.h"

namespace phonerun_test {

class PlayerTest : public GameTest {
 protected:
  // `sample`: the A/B sample the player is in ("" for none).
  void Build(const std::string& sample = "") {
    StartHub();
    ASSERT_NE(hub(), nullptr);
    if (!sample.empty())
      hub()->dataManager->SetPlayerSample(std::to_string(hub()->config()->abVersion()) + "-" + sample);
    Make("DataManager")->AddComponent<Tovrin::DataManager>();
    engine::GameObject* g = Make("Game");
    g->AddComponent<Tovrin::Game>();
    BuildPhone(g);
  }
  // The rest of the scene, once the stored data is as the test wants it.
  void BuildPhone(engine::GameObject* g = nullptr) {
    if (!g) g = game()->gameObject();
    engine::GameObject* tmpl = engine::Resources::Load<engine::GameObject>("Player/Player");
    ASSERT_NE(tmpl, nullptr);
    engine::Instantiate(tmpl, g->transform());
    engine::GameObject* rig = engine::Resources::Load<engine::GameObject>("Player/CameraRig");
    ASSERT_NE(rig, nullptr);
    rig = engine::Instantiate(rig);
    rig->GetComponent<Tovrin::CameraFollow>()->followTarget = character()->transform();
    engine::GameObject* ground = Make("Ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, -0.5f, 140});
    box->SetSize({16, 1, 320});
    Step();  // first frame: the game enters Home, the skins pick the case
    // What every new map does when it is created.
    player()->ResetCharacter();
    cam()->ResetCam();
    Step();
  }

  static Tovrin::Player* player() { return Tovrin::TRBehaviour::player().get(); }
  static Tovrin::Cam* cam() { return Tovrin::TRBehaviour::cam().get(); }
  static Tovrin::Character* character() { return player()->character.get(); }
  static engine::Camera* camera() { return cam()->trCamera.get(); }
  static Tovrin::SkinManager* skins() { return Tovrin::SkinManager::Instance(); }
  static engine::Input& input() { return engine::Input::Get(); }

  void Play() { game()->SetState(Tovrin::States::Playing); }
  float Yaw() const {
    float y = character()->transform()->eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  // The ground point under a screen column, on the phone's own screen row.
  engine::Vector3 GroundUnder(float screenX) const {
    const engine::Vector3 p = character()->transform()->position();
    const engine::Vector3 s = camera()->WorldToScreenPoint({p.x, player()->basePos.y, p.z});
    const engine::Ray r = camera()->ScreenPointToRay({screenX, s.y, 0});
    const float t = -r.origin.y / r.direction.y;  // the road's top is y = 0
    return r.GetPoint(t);
  }
};

}  // namespace phonerun_test
