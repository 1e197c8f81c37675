// Helpers over the engine's user-interface rectangles, textures, sprites and
// renderers: edge offsets relative to the anchors, copies of pictures, and colour
// and opacity set on every material of a renderer (its own copies, as tinting one
// object must not tint the others).
#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Tovrin::Vantro {

class TrRectTransformExtensions {
 public:
  static void SetLeft(engine::RectTransform* rect, float left);
  static void SetRight(engine::RectTransform* rect, float right);
  static void SetTop(engine::RectTransform* rect, float top);
  static void SetBottom(engine::RectTransform* rect, float bottom);
};

class TrTexture2DExtensions {
 public:
  // A new texture of the same size holding a copy of the pixels.
  static std::unique_ptr<engine::Texture2D> Duplicate(const engine::Texture2D* texture);
};

class TrSpriteExtensions {
 public:
  // A sprite over a copy of the sprite's texture, covering all of it, pivot at the centre.
  static std::unique_ptr<engine::Sprite> Duplicate(const engine::Sprite* sprite);
};

class TrRendererExtensions {
 public:
  // Alpha of the first material's colour; 0 without a material.
  static float GetOpacity(const engine::Renderer* renderer);
  static void SetOpacity(engine::Renderer* renderer, float a);
  static void SetColor(engine::Renderer* renderer, const engine::Color& color);
};

}  // namespace Tovrin::Vantro
