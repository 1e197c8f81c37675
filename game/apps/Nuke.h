// Nuke: the president's bomb. It drops onto its ground point, and on impact its blast
// destroys every obstacle within its radius, behind the phone too; the phone and
// anything else that is not an obstacle are left alone.
#pragma once
#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Nuke : public TRBehaviour {
  PR_OBJECT(Nuke, TRBehaviour)

  static constexpr float EXPLOSE_LIFETIME = 5.0f;  // seconds

  // Seconds of the fall.
  float TimeToFall = 0.3f;
  // Radius of the blast, in metres.
  float AreaOfEffect = 3.0f;
  engine::Ref<engine::GameObject> _vfxExplosionNuke;
  engine::Ref<engine::GameObject> _nuke;
  engine::Ref<engine::GameObject> _nukeMesh;
  engine::Ref<engine::GameObject> _vfxExplose;

  static void DeclareFields(engine::FieldBuilder<Nuke>& f) {
    f.Field("TimeToFall", &Nuke::TimeToFall)
        .Field("AreaOfEffect", &Nuke::AreaOfEffect)
        .Field("_vfxExplosionNuke", &Nuke::_vfxExplosionNuke)
        .Field("_nuke", &Nuke::_nuke)
        .Field("_nukeMesh", &Nuke::_nukeMesh)
        .Field("_vfxExplose", &Nuke::_vfxExplose);
  }

  // The impact: the bomb's mesh goes, the blast shows and breaks the obstacles around.
  void Explode();

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Tovrin
