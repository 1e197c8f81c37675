/*
 * Makes sprites from picture files and registers the sprite and font loaders with Resources while
 * static objects initialise. LoadFromFile reads the bytes, has LoadFromMemory build a texture and
 * a sprite covering all of it, names both after the file, then applies the optional ".sprite"
 * sidecar. An unreadable picture yields null, whereas a bad sidecar is logged and the sprite is
 * still returned.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>


#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"
#include "engine/ui/Font.h"

namespace engine {

PR_REGISTER(Sprite)

namespace {

// Sprites and fonts under Resources/ load by path:
//   Resources::Load<Sprite>("Sprites/UI/Panel"), Resources::Load<Font>("Fonts/Title").
const bool g_uiLoaders = [] {
  Resources::RegisterLoader(Sprite::StaticType(), {".png"},
                            [](const std::string& full, std::string_view) -> std::unique_ptr<Object> {
                              return Sprite::LoadFromFile(full);
                            });
  Resources::RegisterLoader(Font::StaticType(), {".ttf"},
                            [](const std::string& full, std::string_view) -> std::unique_ptr<Object> {
                              return Font::LoadFromFile(full);
                            });
  // A ".sprite" file describes the picture of the same name beside it.
  Validation::OnFiles("", ".sprite", [](std::string_view path, const std::string&, ValidationContext& v) {
    v.Need(path, Sprite::StaticType(), "the picture it describes");
  });
  return true;
}();

}  // namespace

Rect Sprite::uvRect() const {
  const Texture2D* t = texture.get();
  // Without a usable texture size the division below has no meaning, so the full 0..1 range is
  // returned.
  if (!t || t->width <= 0 || t->height <= 0) return {0, 0, 1, 1};
  // Pixels to fractions: x 64 and width 128 in a texture 256 wide give 0.25 and 0.5.
  return {rect.x / t->width, rect.y / t->height, rect.width / t->width, rect.height / t->height};
}

std::unique_ptr<Sprite> Sprite::Create(Texture2D* tex, Rect r, Vector2 pivot, Vector4 border) {
  auto s = std::make_unique<Sprite>();
  s->texture = tex;
  s->rect = r;
  s->pivot = pivot;
  s->border = border;
  if (tex) s->name = tex->name;
  return s;
}

std::unique_ptr<Sprite> Sprite::LoadFromMemory(const uint8_t* data, size_t size, const std::string& what, bool defer) {
  auto tex = std::make_unique<Texture2D>();
  std::string why;
  if (!(defer ? tex->LoadImageDeferred(data, size, &why) : tex->LoadImage(data, size, &why))) {
    Debug::LogError("[UI] cannot read picture " + what + ": " + why);
    return nullptr;
  }
  tex->repeat = false;  // sprite edges must not bleed into each other
  const int w = tex->width, h = tex->height;
  // Create takes a plain pointer, so it has to run before the move below empties tex; AdoptTexture
  // then receives the ownership.
  auto s = Create(tex.get(), {0, 0, static_cast<float>(w), static_cast<float>(h)});
  s->AdoptTexture(std::move(tex));
  return s;
}

namespace {

// The optional sidecar of a picture: {"border":[l,b,r,t], "pivot":[x,y], "pixelsPerUnit":100}.
struct SpriteMeta {
  Vector4 border{0, 0, 0, 0};  // pixels
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  static void DeclareFields(FieldBuilder<SpriteMeta>& f) {
    f.Field("border", &SpriteMeta::border).Field("pivot", &SpriteMeta::pivot).Field("pixelsPerUnit", &SpriteMeta::pixelsPerUnit);
  }
};

}  // namespace

std::unique_ptr<Sprite> Sprite::LoadFromFile(const std::string& pngPath) {
  std::string bytes, why;
  if (!ReadFileBounded(pngPath, bytes, Texture2D::kMaxPictureBytes, &why)) {
    Debug::LogError("[UI] cannot read picture " + pngPath + ": " + why);
    return nullptr;
  }
  auto s = LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pngPath, true);
  if (!s) return nullptr;
  std::string stem = pngPath;
  // A dot counts as an extension only when no slash follows it, so a dot in a folder name cuts
  // nothing. "ui/panel.png" gives the stem "ui/panel" and the name "panel".
  if (const auto dot = stem.rfind('.'); dot != std::string::npos && stem.find('/', dot) == std::string::npos)
    stem.resize(dot);
  if (const auto slash = stem.rfind('/'); slash != std::string::npos) s->name = stem.substr(slash + 1);
  else s->name = stem;
  s->texture->name = s->name;

  const std::string metaPath = stem + ".sprite";
  std::error_code ec;
  // With the error code this check reports a failed lookup as false instead of throwing, and the
  // picture is used without a sidecar.
  if (!std::filesystem::exists(metaPath, ec)) return s;
  std::string text;
  if (!ReadFileBounded(metaPath, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[UI] " + metaPath + ": " + why + "; using the whole picture without border");
    return s;
  }
  Json j;
  // Values are read into a local first, so a sidecar that fails partway leaves the sprite
  // untouched.
  SpriteMeta meta;
  if (!ParseJsonBounded(text, j, metaPath, "[UI]") ||
      !GuardedRead("[UI]", metaPath, [&] { ReadFieldValue(*FieldTypeOf<SpriteMeta>(), j, &meta, JsonPath(), nullptr); })) {
    Debug::LogError("[UI] " + metaPath + ": using the whole picture without border");
    return s;
  }
  s->pivot = meta.pivot;
  // A zero or negative value is ignored and the sprite keeps its own default.
  if (meta.pixelsPerUnit > 0) s->pixelsPerUnit = meta.pixelsPerUnit;
  // A border wider than the picture would fold the slices over each other.
  s->border = glm::clamp(meta.border, Vector4(0), Vector4(s->rect.width, s->rect.height, s->rect.width, s->rect.height));
  return s;
}

}  // namespace engine
