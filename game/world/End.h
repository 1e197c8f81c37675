// End: the finish stretch at the end of the road. When the running phone crosses
// its trigger the marking goes out, fireworks go off at the phone and, 0.15 s
// later, the level is won.
#pragma once
#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class End : public TRBehaviour {
  PR_OBJECT(End, TRBehaviour)

  static constexpr float WIN_DELAY = 0.15f;

  engine::Ref<engine::GameObject> winEffect;
  engine::Ref<engine::GameObject> scoreLine;
  engine::Ref<engine::GameObject> bestScoreLine;
  engine::Ref<engine::GameObject> emptyChunk;

  static void DeclareFields(engine::FieldBuilder<End>& f) {
    f.Field("winEffect", &End::winEffect)
        .Field("scoreLine", &End::scoreLine)
        .Field("bestScoreLine", &End::bestScoreLine)
        .Field("emptyChunk", &End::emptyChunk);
  }

  void OnTriggerEnter(engine::Collider* other) override;

 protected:
  void Start() override;
  void OnTeardownNotQuitting() override;

 private:
  void Fireworks(float minPitch, float maxPitch);
  engine::RoutineHandle _winRoutine;
  int _stateListener = 0;
};

}  // namespace Tovrin
