/*
 * Moves single edges of a rectangle, deep-copies pictures and recolours materials. Each edge
 * setter reads an offset pair, changes one component and writes the pair back, so the other
 * component keeps its value. The sprite copy is built on the texture copy. Null arguments make the
 * setters do nothing and the copies return null.
 */
#include "game/foundation/RenderExtensions.h"

namespace Tovrin::Vantro {

void TrRectTransformExtensions::SetLeft(engine::RectTransform* rect, float left) {
  if (!rect) return;
  engine::Vector2 v = rect->offsetMin();
  v.x = left;
  rect->SetOffsetMin(v);
}

void TrRectTransformExtensions::SetRight(engine::RectTransform* rect, float right) {
  if (!rect) return;
  engine::Vector2 v = rect->offsetMax();
  // The inset is stored negated: a right of 20 gives an x of -20, while SetLeft keeps the sign.
  v.x = -right;
  rect->SetOffsetMax(v);
}

void TrRectTransformExtensions::SetTop(engine::RectTransform* rect, float top) {
  if (!rect) return;
  engine::Vector2 v = rect->offsetMax();
  v.y = -top;
  rect->SetOffsetMax(v);
}

void TrRectTransformExtensions::SetBottom(engine::RectTransform* rect, float bottom) {
  if (!rect) return;
  engine::Vector2 v = rect->offsetMin();
  v.y = bottom;
  rect->SetOffsetMin(v);
}

std::unique_ptr<engine::Texture2D> TrTexture2DExtensions::Duplicate(const engine::Texture2D* texture) {
  if (!texture) return nullptr;
  auto copy = std::make_unique<engine::Texture2D>(texture->width, texture->height);
  // Must come before the pixels are read on the next line.
  texture->EnsurePixels();
  copy->pixels = texture->pixels;
  copy->name = texture->name;
  copy->Apply();
  return copy;
}

std::unique_ptr<engine::Sprite> TrSpriteExtensions::Duplicate(const engine::Sprite* sprite) {
  if (!sprite || !sprite->texture) return nullptr;
  std::unique_ptr<engine::Texture2D> tex = TrTexture2DExtensions::Duplicate(sprite->texture.get());
  // Spans the whole copied texture, not the source sprite's own rectangle: a sprite cut from a 256
  // x 256 sheet yields one showing all 256 x 256.
  const engine::Rect whole(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height));
  std::unique_ptr<engine::Sprite> copy = engine::Sprite::Create(tex.get(), whole, {0.5f, 0.5f});
  if (!copy) return nullptr;
  // Create received only a raw pointer, so ownership moves here; otherwise the texture would be
  // freed on return while the sprite still used it.
  copy->AdoptTexture(std::move(tex));
  copy->name = sprite->name;
  return copy;
}

float TrRendererExtensions::GetOpacity(const engine::Renderer* renderer) {
  const engine::Material* m = renderer ? renderer->sharedMaterial() : nullptr;
  return m ? m->color.a : 0.0f;
}

void TrRendererExtensions::SetOpacity(engine::Renderer* renderer, float a) {
  if (!renderer) return;
  for (const auto& m : renderer->materials())
    if (m) m->color.a = a;
}

// Overwrites alpha too, so an opacity set earlier is lost; call SetOpacity afterwards to keep one.
void TrRendererExtensions::SetColor(engine::Renderer* renderer, const engine::Color& color) {
  if (!renderer) return;
  for (const auto& m : renderer->materials())
    if (m) m->color = color;
}

}  // namespace Tovrin::Vantro
