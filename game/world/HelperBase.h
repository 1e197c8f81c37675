// HelperBase: a character that joins the run for one act and leaves: Action performs
// the act, NegativeAction sends it away without acting. Every helper removes itself
// at the next change of the game state, so none outlives its run. The helper spots
// on the road (HelperSpot) bring helpers into play.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class Camera;
}

namespace Tovrin {

class HelperBase : public TRBehaviour {
  PR_OBJECT(HelperBase, TRBehaviour)

  static constexpr float TARGET_MIN_AHEAD = 4.0f;  // metres ahead of the phone, exclusive

  // The helper's icon, shown by the spot that offers it.
  engine::Ref<engine::Sprite> sprite;
  // Whether it works for the player (the thief works against).
  bool isPositive = true;

  static void DeclareFields(engine::FieldBuilder<HelperBase>& f) {
    f.Field("sprite", &HelperBase::sprite).Field("isPositive", &HelperBase::isPositive);
  }

  // The helper's act. The base does nothing.
  virtual void Action() {}
  // Leaves without acting. The base does nothing.
  virtual void NegativeAction() {}

  // The obstacles more than 4 m ahead of the phone, nearest first (ties keep list order).
  static void TargetList(std::vector<engine::Ref<engine::GameObject>>& out);
  // The camera the screen-placed helpers ride on, or none.
  static engine::Camera* ViewCamera();
  // A world point at viewport fractions (x, y) and `depth` metres in front of the
  // camera, as laid out on the reference portrait screen.
  static engine::Vector3 ViewportPoint(float x, float y, float depth);
  // Parents this helper to the camera, keeping its world placement.
  void RideCamera();

 protected:
  void Awake() override;
  void OnDestroy() override;

  // Room for a target list of the whole level, made when the helper turns up.
  static void ReserveTargets(std::vector<engine::Ref<engine::GameObject>>& out);
  // Breaks a target that still stands; true when it did.
  static bool Hit(const engine::Ref<engine::GameObject>& target);

 private:
  int _stateListener = 0;
};

}  // namespace Tovrin
