// BtApp: the base of every app button on the phone's screen. It owns what all apps
// share: the tap guard and cooldown, the common tap feedback (the "Action" trigger
// and a squeeze of the button), the upgrade a duplicate app grants, the tutorial
// finger of the first level and the button's life counter `hp`. Gates and bonus
// offers create buttons under Player.appPos; the level reset lowers their hp.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class Animator;
}

namespace Tovrin {

class BtApp : public TRBehaviour {
  PR_OBJECT(BtApp, TRBehaviour)

  static constexpr float DEFAULT_COOLDOWN = 0.5f;     // seconds
  static constexpr float PRESS_SCALE = 0.5f;          // the squeeze of a tap
  static constexpr float PRESS_TIME = 0.25f;          // seconds one way
  static constexpr float UPGRADE_SHRINK_TIME = 0.3f;  // seconds
  static constexpr float UPGRADE_GROW_TIME = 0.3f;    // seconds
  static constexpr float UPGRADED_SCALE = 1.2f;
  static constexpr float UPGRADE_SWING_TIME = 0.6f;  // seconds one way
  static constexpr float UPGRADE_SWING_Z = 250.0f;   // degrees

  engine::Ref<engine::Button> bAction;
  // Seconds the button stays non-interactable after a tap that acted.
  float cooldown = DEFAULT_COOLDOWN;
  engine::Ref<engine::GameObject> finger;
  bool isUpgraded = false;
  engine::Ref<engine::Image> icon;
  // Also the app's identity: two buttons are the same app when both have the same one.
  engine::Ref<engine::Sprite> upgradedICon;
  // Level creations the button survives.
  int hp = 1;
  // The cooldown as the player sees it: a dark clock over the picture that unwinds
  // while the button waits (a filled image, hidden when the button is ready).
  engine::Ref<engine::Image> iCooldown;

  static void DeclareFields(engine::FieldBuilder<BtApp>& f) {
    f.Field("bAction", &BtApp::bAction)
        .Field("cooldown", &BtApp::cooldown)
        .Field("finger", &BtApp::finger)
        .Field("icon", &BtApp::icon)
        .Field("upgradedICon", &BtApp::upgradedICon)
        .Field("hp", &BtApp::hp)
        .Field("iCooldown", &BtApp::iCooldown);
  }

  // The app's effect. The base plays the common feedback; overrides call it first.
  virtual void Action();
  // Turns the button into its upgraded form (a duplicate app was taken).
  void Upgrade();
  // The icon the bonus roll and the unlock road show: the sprite of bAction's image.
  engine::Sprite* AppIcon() const;
  // Whether `other` is the same app: both carry the same non-empty upgraded icon.
  bool SameApp(const BtApp& other) const { return upgradedICon && upgradedICon.get() == other.upgradedICon.get(); }

  // The click handler: guard, feedback and effect, then the cooldown.
  void StartCooldown();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  engine::Ref<engine::Animator> _animator;

 private:
  // The clock over the picture for a wait of `seconds` (none: hidden).
  void ShowCooldown(float seconds);
  int _clickListener = 0;
  engine::Tween _pressTween;
  engine::Tween _cooldownTween;
};

}  // namespace Tovrin
