// One entry of the skin catalogue: the case model worn by the phone, how it is
// unlocked, its price, and where the phone's app buttons sit on this case's screen.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/skins/UnlockType.h"

namespace Tovrin {

class PhoneCase;

struct SkinData {
  engine::Ref<PhoneCase> modelRef;
  UnlockType unlockType = UnlockType::Free;
  int32_t price = 0;
  engine::Vector3 appPosOffset{0, 0, 0};

  static void DeclareFields(engine::FieldBuilder<SkinData>& f);
};

}  // namespace Tovrin
