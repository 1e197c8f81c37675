// Image: a sprite (or a plain colour) drawn in its rect, whole, nine-sliced for
// rounded panels and buttons, or filled (horizontal, vertical, radial) for gauges.
#pragma once
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
// 1 right, 2 top, 3 left.
template <>
struct EnumNames<ImageType> {
  static constexpr const char* names[] = {"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
  PR_OBJECT(Image, Graphic)
  Ref<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;  // multiplies the sprite's pixelsPerUnit (thinner slices)

  // Share of the image drawn when filled, 0..1.
  float fillAmount() const { return Mathf::Clamp01(_fillAmount); }
  // Clamped to [0, 1].
  void SetFillAmount(float v) { _fillAmount = Mathf::Clamp01(v); }

  const Texture2D* mainTexture() const override;

  static void DeclareFields(FieldBuilder<Image>& f) {
    f.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in templates
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  }

 protected:
  void OnPopulateMesh(UIMesh& m, const Rect& r) override;
  bool StateChanged() override;

 private:
  Rect DrawRect(const Rect& r) const;
  void Sliced(UIMesh& m, const Rect& r, const Rect& uv) const;
  void Filled(UIMesh& m, const Rect& r, const Rect& uv) const;

  float _fillAmount = 1.0f;
  struct State {
    const Sprite* sprite = nullptr;
    ImageType type{};
    FillMethod method{};
    int origin = 0;
    bool clockwise = true, preserve = false;
    float amount = -1, ppu = 1;
    bool operator==(const State&) const = default;
  } _built;
};

}  // namespace engine
