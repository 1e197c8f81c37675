/*
 * Lists the material's fields for reflection, which Clone also copies by, and keeps keywords as a
 * plain list of strings without adding duplicates.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

PR_REGISTER(Material)

void Material::DeclareFields(FieldBuilder<Material>& f) {
  f.Field("color", &Material::color)
      .Field("mainTexture", &Material::mainTexture)
      .Field("emissionColor", &Material::emissionColor)
      .Field("renderMode", &Material::renderMode)
      .Field("unlit", &Material::unlit)
      .Field("smoothness", &Material::smoothness)
      .Field("shaderKeywords", &Material::_keywords);
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  _keywords.erase(std::remove(_keywords.begin(), _keywords.end(), keyword), _keywords.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  for (const auto& k : _keywords)
    if (k == keyword) return true;
  return false;
}

Material* Material::Clone() const {
  auto* m = new Material();
  // The mapping returns every referenced object unchanged, so the copy shares the original's
  // texture.
  CopyFields(StaticType(), m, this, [](const Object* o) { return o; });
  // Cloning a clone does not lengthen the name: "Case (Instance)" stays as it is.
  m->name = name.ends_with(" (Instance)") ? name : name + " (Instance)";
  return m;
}

}  // namespace engine
