// The game's states and the event that announces a change of state.
#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"

namespace Tovrin {

enum class States : int32_t { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

const char* ToString(States s);

// Listeners run in the order they were added and stay for the life of the event.
class StateChangeEvent : public engine::Event<States> {};

}  // namespace Tovrin

template <>
struct engine::EnumNames<Tovrin::States> {
  static constexpr const char* names[] = {"None", "Home", "Playing", "Lose", "Win"};
};
