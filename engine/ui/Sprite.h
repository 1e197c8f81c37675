// Sprite: a texture rectangle with a pivot and a nine-slice border, as images draw
// them. Sprites load from PNG (resource path "Sprites/UI/Panel" finds
// Sprites/UI/Panel.png), with an optional "<name>.sprite" JSON beside the picture
// for the border, pivot and pixels per unit.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Sprite final : public Object {
  PR_OBJECT(Sprite, Object)
  Ref<Texture2D> texture;
  Rect rect;                       // in texture pixels
  Vector2 pivot{0.5f, 0.5f};       // normalised within rect
  Vector4 border{0, 0, 0, 0};      // left, bottom, right, top, in pixels
  // Border pixels per 100 canvas units: at 100 a border pixel spans one canvas unit,
  // at 200 half of one.
  float pixelsPerUnit = 100.0f;

  // Texture coordinates of the sprite's rect.
  Rect uvRect() const;
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  // A sprite covering `tex` (which it may own).
  static std::unique_ptr<Sprite> Create(Texture2D* tex, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        Vector4 border = {0, 0, 0, 0});
  // Loads a PNG (and its .sprite sidecar); null with one log line on failure. A file's
  // pixels are decoded when first drawn (see Texture2D::LoadImageDeferred).
  static std::unique_ptr<Sprite> LoadFromFile(const std::string& pngPath);
  static std::unique_ptr<Sprite> LoadFromMemory(const uint8_t* data, size_t size, const std::string& what,
                                                bool defer = false);

  void AdoptTexture(std::unique_ptr<Texture2D> t) {
    texture = t.get();
    _ownedTexture = std::move(t);
  }

 private:
  std::unique_ptr<Texture2D> _ownedTexture;
};

}  // namespace engine
