// Materials: colour, texture, emission (switched by the "_EMISSION" keyword) and a
// render mode. Shared materials are assets used by many renderers; a renderer's own
// instance is a copy it owns (MeshRenderer::material()), so tinting one phone case
// never tints every object that was authored with the same material.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class RenderMode { Opaque, Transparent, Additive };
template <>
struct EnumNames<RenderMode> {
  static constexpr const char* names[] = {"Opaque", "Transparent", "Additive"};
};

class Material : public Object {
  PR_OBJECT(Material, Object)
  Material() = default;
  explicit Material(const Color& c) : color(c) {}

  Color color = Color::white();
  Ref<Texture2D> mainTexture;
  Color emissionColor = Color::black();
  RenderMode renderMode = RenderMode::Opaque;
  // Drawn without the light (sky cards, effects).
  bool unlit = false;
  // 0 = matte, 1 = a tight bright highlight (no unit).
  float smoothness = 0.3f;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return _keywords; }
  bool emissionEnabled() const { return IsKeywordEnabled("_EMISSION"); }
  bool transparent() const { return renderMode != RenderMode::Opaque || color.a < 0.999f; }

  // A copy with every field and keyword (the name gets " (Instance)").
  Material* Clone() const;

  static void DeclareFields(FieldBuilder<Material>& f);

 private:
  std::vector<std::string> _keywords;
};

}  // namespace engine
