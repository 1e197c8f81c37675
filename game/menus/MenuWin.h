// MenuWin: the menu of a won level. Its first button opens the road of levels, built
// once per launch with the apps of the unlock schedule beside their level's node
// (padlocked from the next level to play up); opening it climbs the player's marker
// from the node of the level just won to the next one, punches that node's app and
// opens its padlock. The road's button goes home after an interstitial chance.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/menus/AMenu.h"

namespace engine {
class Button;
class ScrollRect;
}  // namespace engine

namespace Tovrin {

class NodeTree;

class MenuWin : public AMenu {
  PR_OBJECT(MenuWin, AMenu)

  static constexpr float MARKER_RAISE = 50.0f;    // reference pixels above a node's centre
  static constexpr float CLIMB_DELAY = 0.2f;      // seconds before the marker sets off
  static constexpr float CLIMB_TIME = 1.7f;       // seconds
  static constexpr float SCROLL_TIME = 1.6f;      // seconds
  static constexpr float PUNCH_DELAY = 0.5f;      // seconds after the marker sets off
  static constexpr float PUNCH_TIME = 0.5f;       // seconds
  static constexpr float PUNCH_SCALE = 0.15f;
  static constexpr float LOCK_OPEN_TIME = 0.4f;   // seconds
  static constexpr float LOCK_PIN_OPEN_Y = 15.0f;   // the shackle's anchored y, opened
  static constexpr float LOCK_CORE_OPEN_Y = -3.8f;  // the core's anchored y, opened
  static constexpr float LOCK_FADE_TIME = 1.0f;   // seconds

  engine::Ref<engine::Button> bNext;
  engine::Ref<engine::GameObject> unlockPercent;
  engine::Ref<engine::GameObject> unlockTree;
  engine::Ref<engine::GameObject> playerIcon;
  engine::Ref<engine::Transform> nodesParent;
  engine::Ref<NodeTree> nodeTemplate;
  engine::Ref<engine::Button> bNext2;
  engine::Ref<engine::ScrollRect> scroll;
  bool roadInit = false;

  static void DeclareFields(engine::FieldBuilder<MenuWin>& f);

  // Where the road view rests with node `k` centred, of `n` evenly spaced nodes (0 the
  // bottom, 1 the top); a road of one node rests at the top.
  static float ScrollFraction(int k, int n);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnOpenRoad();
  void OnGoHome();
  // Builds the road: one node per level, from the top level down to the first.
  void BuildRoad();
  // The climb from the level just won to the next one.
  void UnlockRoad();
  NodeTree* Node(int k) const;
  void EndClimb();
  // Pads the road above its top node and below its bottom one by half the view,
  // less half a node, so node k is centred in the view at ScrollFraction(k) on any
  // screen shape (the view's height follows the screen's).
  void FrameRoad();

  bool _roadBuilt = false;
  engine::Sequence _climb;
  engine::Sequence _punch;
};

}  // namespace Tovrin
