#include "engine/resources/Validate.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateLoader.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// A JSON file is a template when its root looks like an object entry.
bool LooksLikeTemplate(const Json& j) {
  return j.is_object() && (j.contains("components") || j.contains("children") || j.contains("template"));
}

void Check(ValidationReport& r, const std::string& what, const std::function<bool()>& load) {
  LogCapture log;
  ++r.checked;
  const bool loaded = load();
  std::string why;
  for (const auto& e : log.entries())
    if (e.level == LogLevel::Error) why += (why.empty() ? "" : " | ") + e.message;
  if (!loaded && why.empty()) why = "did not load";
  if (!why.empty()) r.problems.push_back(what + ": " + why);
}

}  // namespace

ValidationReport ValidateAssets() {
  ValidationReport r;
  const fs::path res = Resources::ResourcesRoot();
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(res, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string rel = fs::relative(f, res, ec).generic_string();
    const std::string ext = f.extension().string();
    const std::string path = rel.substr(0, rel.size() - ext.size());
    if (ext == ".json") {
      std::string text;
      Json j;
      Check(r, rel, [&] { return ReadTextFile(f.string(), text) && ParseJson(text, j, f.string()); });
      if (r.problems.empty() || r.problems.back().rfind(rel, 0) != 0)
        if (LooksLikeTemplate(j)) Check(r, rel, [&] { return Resources::Load<GameObject>(path) != nullptr; });
      continue;
    }
    for (const TypeInfo* t : Resources::TypesForExtension(ext))
      Check(r, rel + " (" + t->name + ")", [&] { return Resources::Load(path, *t) != nullptr; });
  }
  const fs::path scenes = fs::path(Resources::AssetsRoot()) / "Scenes";
  std::vector<fs::path> sceneFiles;
  for (auto it = fs::directory_iterator(scenes, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json") sceneFiles.push_back(it->path());
  std::sort(sceneFiles.begin(), sceneFiles.end());
  for (const auto& f : sceneFiles) {
    Check(r, "Scenes/" + f.filename().string(), [&] {
      std::vector<std::unique_ptr<GameObject>> roots;
      std::string name;
      return TemplateLoader::LoadSceneFile(f.string(), roots, name);
    });
  }
  return r;
}

}  // namespace engine
