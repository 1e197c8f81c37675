#include "engine/ui/Sprite.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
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
  if (!t || t->width <= 0 || t->height <= 0) return {0, 0, 1, 1};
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

std::unique_ptr<Sprite> Sprite::LoadFromMemory(const uint8_t* data, size_t size, const std::string& what) {
  auto tex = std::make_unique<Texture2D>();
  if (!tex->LoadImage(data, size)) {
    Debug::LogError("[UI] cannot read picture " + what);
    return nullptr;
  }
  tex->repeat = false;  // sprite edges must not bleed into each other
  const int w = tex->width, h = tex->height;
  auto s = Create(tex.get(), {0, 0, static_cast<float>(w), static_cast<float>(h)});
  s->AdoptTexture(std::move(tex));
  return s;
}

std::unique_ptr<Sprite> Sprite::LoadFromFile(const std::string& pngPath) {
  std::ifstream in(pngPath, std::ios::binary);
  if (!in) {
    Debug::LogError("[UI] missing picture " + pngPath);
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto s = LoadFromMemory(bytes.data(), bytes.size(), pngPath);
  if (!s) return nullptr;
  std::string stem = pngPath;
  if (const auto dot = stem.rfind('.'); dot != std::string::npos && stem.find('/', dot) == std::string::npos)
    stem.resize(dot);
  if (const auto slash = stem.rfind('/'); slash != std::string::npos) s->name = stem.substr(slash + 1);
  else s->name = stem;
  s->texture->name = s->name;

  // Optional sidecar: {"border":[l,b,r,t], "pivot":[x,y], "pixelsPerUnit":100}
  std::ifstream meta(stem + ".sprite");
  if (meta) {
    const auto j = nlohmann::json::parse(meta, nullptr, false);
    auto num = [](const nlohmann::json& a, size_t i) { return a.size() > i && a[i].is_number() ? a[i].get<float>() : 0.0f; };
    if (j.is_discarded() || !j.is_object()) {
      Debug::LogError("[UI] " + stem + ".sprite: not a JSON object; using the whole picture without border");
    } else {
      if (auto b = j.find("border"); b != j.end() && b->is_array())
        s->border = {num(*b, 0), num(*b, 1), num(*b, 2), num(*b, 3)};
      if (auto p = j.find("pivot"); p != j.end() && p->is_array()) s->pivot = {num(*p, 0), num(*p, 1)};
      if (auto u = j.find("pixelsPerUnit"); u != j.end() && u->is_number() && u->get<float>() > 0)
        s->pixelsPerUnit = u->get<float>();
      // A border wider than the picture would fold the slices over each other.
      s->border = glm::clamp(s->border, Vector4(0), Vector4(s->rect.width, s->rect.height, s->rect.width, s->rect.height));
    }
  }
  return s;
}

}  // namespace engine
