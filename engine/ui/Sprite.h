// Sprites: a texture rectangle with a pivot and a nine-slice border, as images
// draw them. UITexture is the RGBA8 picture behind sprites and the font atlas; the
// UI renderer uploads it and re-uploads it when `version` moves. Sprites load from
// PNG through stb_image, with an optional "<name>.sprite" JSON beside the PNG for
// the border, pivot and pixels per unit.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class UITexture final : public Object {
  PR_OBJECT(UITexture, Object)
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA8, row 0 at the bottom (GL order)
  uint32_t version = 1;          // bumped by whoever edits `pixels`
  bool linear = true;            // bilinear filtering

  void Resize(int w, int h, uint8_t fill = 0);
  void MarkChanged() { ++version; }
  // A 4 x 4 white texture, drawn by images without a sprite.
  static UITexture* White();
};

class Sprite final : public Object {
  PR_OBJECT(Sprite, Object)
  Ref<UITexture> texture;
  Rect rect;                       // in texture pixels
  Vector2 pivot{0.5f, 0.5f};       // normalised within rect
  Vector4 border{0, 0, 0, 0};      // left, bottom, right, top, in pixels
  float pixelsPerUnit = 100.0f;

  // Texture coordinates of the sprite's rect.
  Rect uvRect() const;
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  // A sprite covering `tex` (which it may own).
  static std::unique_ptr<Sprite> Create(UITexture* tex, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        Vector4 border = {0, 0, 0, 0});
  // Loads a PNG (and its .sprite sidecar); null with one log line on failure.
  static std::unique_ptr<Sprite> LoadFromFile(const std::string& pngPath);
  static std::unique_ptr<Sprite> LoadFromMemory(const uint8_t* data, size_t size, const std::string& what);

  void AdoptTexture(std::unique_ptr<UITexture> t) {
    texture = t.get();
    _ownedTexture = std::move(t);
  }

 private:
  std::unique_ptr<UITexture> _ownedTexture;
};

}  // namespace engine
