// Difficulty: the lowest game difficulty at which an obstacle takes part.
#pragma once
#include <cstdint>

#include "engine/core/Reflect.h"

namespace Tovrin {

enum class Difficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };

}  // namespace Tovrin

template <>
struct engine::EnumNames<Tovrin::Difficulty> {
  static constexpr const char* names[] = {"Easy", "Normal", "Hard"};
};
