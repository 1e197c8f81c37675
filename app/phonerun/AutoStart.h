// --autostart: a development shortcut until the menus land. On the first frame the
// game is at home it starts the run, as the home menu's play button will.
#pragma once
#include "engine/core/Core.h"
#include "game/flow/Game.h"

namespace phonerun_app {

class AutoStart : public engine::MonoBehaviour {
  PR_OBJECT_INLINE(AutoStart, engine::MonoBehaviour)

  static void Add() { engine::GameObject::Create("AutoStart")->AddComponent<AutoStart>(); }

 protected:
  void Update() override {
    auto g = Tovrin::TRBehaviour::game();
    if (!g || g->state() != Tovrin::States::Home) return;
    g->SetState(Tovrin::States::Playing);
    engine::Object::Destroy(gameObject());
  }
};

}  // namespace phonerun_app
