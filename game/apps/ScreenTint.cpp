/*
 * Lays a tint over the screen from a template and takes it away again. Show returns either a tint
 * with a working image or null, so callers must test the result.
 */
#include "game/apps/ScreenTint.h"

#include "engine/core/GameObject.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/apps/PhoneMoves.h"

namespace Tovrin {

PR_REGISTER(ScreenTint)

ScreenTint* ScreenTint::Show(engine::GameObject* tmpl, const engine::Color& color, float fadeIn) {
  engine::Transform* parent = PhoneMoves::MapParent();
  if (!tmpl || !parent) return nullptr;
  engine::GameObject* go = engine::Instantiate(tmpl, parent);
  auto* tint = go ? go->GetComponent<ScreenTint>() : nullptr;
  if (!tint || !tint->image) {
    if (go) engine::Object::Destroy(go);
    return nullptr;
  }
  engine::Color start = color;
  // Starts transparent so that the fade has a way to go, for instance from alpha 0 to 0.28.
  if (fadeIn > 0) start.a = 0;
  tint->image->color = start;
  tint->image->SetVerticesDirty();
  if (fadeIn > 0) engine::DOFade(tint->image.get(), color.a, fadeIn);
  return tint;
}

void ScreenTint::FadeOut(float seconds) {
  if (!image) {
    engine::Object::Destroy(gameObject());
    return;
  }
  // The Ref is tested when the fade ends, because the map may have taken the tint with it by then.
  engine::DOFade(image.get(), 0.0f, seconds).OnComplete([self = engine::Ref<ScreenTint>(this)] {
    if (self) engine::Object::Destroy(self->gameObject());
  });
}

}  // namespace Tovrin
