/*
 * Instantiates the service hub through a start-up hook and registers a validation check for the
 * template it needs.
 */
#include "game/foundation/TRBootstrapper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"

namespace Tovrin {
namespace {

// The constant exists so that its initialiser runs the lambda during static initialisation, which
// registers the check without any caller.
const bool g_bootstrapValidation = [] {
  engine::Validation::OnProgram("TRBootstrapper", [](engine::ValidationContext& v) {
    v.Need("TRManager", engine::GameObject::StaticType(), "the service hub made before the first scene");
  });
  return true;
}();

}  // namespace

void TRBootstrapper::ExecuteTRManager() {
  engine::GameObject* tmpl = engine::Resources::Load<engine::GameObject>("TRManager");
  if (!tmpl) {
    // The game runs without services then: no sounds, haptics, ads or counters.
    engine::Debug::LogError("[TRBootstrapper] no \"TRManager\" template: the service hub is not created");
    return;
  }
  // The template itself stays untouched; only this instance is marked to outlive scene changes.
  engine::GameObject* hub = engine::Instantiate(tmpl);
  if (hub) engine::DontDestroyOnLoad(hub);
}

}  // namespace Tovrin

PR_RUNTIME_INITIALIZE(TovrinExecuteTRManager) { Tovrin::TRBootstrapper::ExecuteTRManager(); }
