// ScreenTint: a colour laid over the whole screen for a moment, the way an app's
// effect reads on a phone: the photo's flash, the blue of a time stop. It sits on a
// screen-overlay canvas template under the level's map (so a new level takes it away)
// and fades itself out and away.
#pragma once
#include "engine/core/Math.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace Tovrin {

class ScreenTint : public TRBehaviour {
  PR_OBJECT(ScreenTint, TRBehaviour)

  engine::Ref<engine::Image> image;  // the full-screen picture that carries the colour

  static void DeclareFields(engine::FieldBuilder<ScreenTint>& f) { f.Field("image", &ScreenTint::image); }

  // A copy of `tmpl` under the live map, fading in to `color` over `fadeIn` seconds
  // (at once with 0); none without the template or a map.
  static ScreenTint* Show(engine::GameObject* tmpl, const engine::Color& color, float fadeIn);
  // Fades to nothing over `seconds` of game time, then the tint goes.
  void FadeOut(float seconds);
};

}  // namespace Tovrin
