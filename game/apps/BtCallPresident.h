// BtCallPresident: the president-call app. A tap floats a short comic call above the
// phone (Standalone_CallPresident); at the moment of the answer a nuke falls on the
// nearest obstacle ahead. The upgraded app calls the same way.
#pragma once
#include "engine/core/GameObject.h"
#include "game/apps/BtApp.h"

namespace Tovrin {

class BtCallPresident : public BtApp {
  PR_OBJECT(BtCallPresident, BtApp)

  engine::Ref<engine::GameObject> Template_CallPresident;

  static void DeclareFields(engine::FieldBuilder<BtCallPresident>& f) {
    f.Field("Template_CallPresident", &BtCallPresident::Template_CallPresident);
  }

  void Action() override;
};

}  // namespace Tovrin
