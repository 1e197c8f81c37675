// BtTime: the time-stop app. The obstacles' marked surfaces glow and their
// animations run at half speed for three seconds; then time resumes with a sound,
// the glow goes out and the half speed lasts three seconds more. The upgraded app
// also shrinks the obstacles, which regrow when time resumes.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "game/apps/BtApp.h"

namespace engine {
class Renderer;
}

namespace Tovrin {

class ScreenTint;

class BtTime : public BtApp {
  PR_OBJECT(BtTime, BtApp)

  static constexpr float STOP_TIME = 3.0f;   // seconds
  static constexpr float SLOW_FACTOR = 0.5f;
  static constexpr const char* GLOW_KEYWORD = "_EMISSION";

  // Surfaces of obstacles whose material has this material's colour are the ones that glow.
  engine::Ref<engine::Material> obstacleMat;
  // The pending end of the time stop.
  engine::RoutineHandle endEmissionRoutine;
  // While time stands still the screen is tinted (a ScreenTint template) and each
  // slowed obstacle carries a mark (a template placed over it).
  engine::Ref<engine::GameObject> fxTint;
  engine::Ref<engine::GameObject> fxSlowed;
  static constexpr float TINT_FADE = 0.25f;  // seconds
  static inline const engine::Vector3 MARK_HEIGHT{0, 1.2f, 0};  // metres above the obstacle's origin

  static void DeclareFields(engine::FieldBuilder<BtTime>& f) {
    f.Field("obstacleMat", &BtTime::obstacleMat).Field("fxTint", &BtTime::fxTint).Field("fxSlowed", &BtTime::fxSlowed);
  }

  void Action() override;
  // Time resumes: the glow goes out and the obstacles run at half speed 3 s more.
  void EndEmission();
  // Whether two colours are the same (the four components, squared differences summed, below 1e-10).
  static bool SameColor(const engine::Color& a, const engine::Color& b);

 private:
  // Switches the glow of the entry's marked surfaces; returns whether it has an active renderer.
  bool Glow(engine::GameObject* entry, bool on);
  // Marks a slowed obstacle once; the marks go when time resumes.
  void Mark(engine::GameObject* entry);
  void ClearMarks();
  std::vector<engine::Renderer*> _scratch;
  std::vector<engine::Ref<engine::GameObject>> _marks;
  engine::Ref<ScreenTint> _tint;
};

}  // namespace Tovrin
