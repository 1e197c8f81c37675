// BtLandscape: the landscape app. A tap widens the road a little on both sides and
// lets the camera follow the phone that much further sideways; every use widens
// further, and the next level brings its own road and the camera's own range. So that
// a player sees it, the road's curbs move out with its edges and a glowing edge
// sweeps outward along the stretch ahead.
#pragma once
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtLandscape : public BtApp {
  PR_OBJECT(BtLandscape, BtApp)

  static constexpr float CAMERA_WIDEN = 0.325f;  // metres each bound moves outward per use
  static constexpr float GROUND_WIDEN = 0.65f;   // added to the ground's x scale per use
  static constexpr float WIDEN_TIME = 1.0f;      // seconds
  static constexpr float EDGE_AHEAD = 40.0f;     // metres ahead of the phone the glowing edges are centred
  static constexpr float EDGE_LIFE = 1.6f;       // seconds the glowing edges last
  static constexpr float EDGE_INSET = 0.32f;     // metres from a curb's middle to the glowing edge's

  // The glowing edge (a template laid along the road, centred on its own origin).
  engine::Ref<engine::GameObject> fxEdge;
  static void DeclareFields(engine::FieldBuilder<BtLandscape>& f) { f.Field("fxEdge", &BtLandscape::fxEdge); }

  void Action() override;

 private:
  // The curb or glowing edge on one side moves out with the road's edge.
  static void MoveOut(engine::Transform* t, float side);
};

}  // namespace Tovrin
