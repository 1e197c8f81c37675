// HelperSpot: a pad on the road that brings a helper into play. The helper turns up
// when the phone comes within `summonAhead` metres of the pad; running over the pad
// sets it to work (Action), passing the pad by sends it away (NegativeAction). The
// pad's sign shows the helper's icon, framed green for a friend and red for the thief.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/world/HelperBase.h"

namespace Tovrin {


class HelperSpot : public TRBehaviour {
  PR_OBJECT(HelperSpot, TRBehaviour)

  static constexpr float PASSED_MARGIN = 1.5f;  // metres past the pad that count as passing it by

  // The helper template (an object carrying a HelperBase).
  engine::Ref<engine::GameObject> helper;
  // Metres before the pad at which the helper turns up.
  float summonAhead = 25.0f;
  engine::Ref<engine::Image> iIcon;
  engine::Ref<engine::Image> iFrame;
  engine::Ref<engine::GameObject> sign;

  static void DeclareFields(engine::FieldBuilder<HelperSpot>& f) {
    f.Field("helper", &HelperSpot::helper)
        .Field("summonAhead", &HelperSpot::summonAhead)
        .Field("iIcon", &HelperSpot::iIcon)
        .Field("iFrame", &HelperSpot::iFrame)
        .Field("sign", &HelperSpot::sign);
  }

  // The helper this pad brought, while it is in play.
  HelperBase* summoned() const { return _summoned.get(); }
  bool spent() const { return _spent; }

  void OnTriggerEnter(engine::Collider* other) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Summon();
  engine::Ref<HelperBase> _summoned;
  bool _spent = false;
};

}  // namespace Tovrin
