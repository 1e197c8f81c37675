// Which axes the camera rig follows its target on.
#pragma once
#include "engine/core/Reflect.h"

namespace Tovrin {

struct FollowConstraints {
  bool x = false;
  bool y = false;
  bool z = false;

  static void DeclareFields(engine::FieldBuilder<FollowConstraints>& f) {
    f.Field("x", &FollowConstraints::x).Field("y", &FollowConstraints::y).Field("z", &FollowConstraints::z);
  }
};

}  // namespace Tovrin
