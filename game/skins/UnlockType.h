// How a phone case is obtained. Free cases are unlocked at start-up; the paid kinds
// are unlocked through a rewarded ad in the skins menu (coins are never spent).
#pragma once
#include <cstdint>

#include "engine/core/Reflect.h"

namespace Tovrin {

enum class UnlockType : int32_t { Free = 0, Reward = 1, Coins = 2 };

}  // namespace Tovrin

template <>
struct engine::EnumNames<Tovrin::UnlockType> {
  static constexpr const char* names[] = {"Free", "Reward", "Coins"};
};
