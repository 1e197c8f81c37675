/*
 * Loads the assets and runs the checks that other code registered, gathering failures as report
 * lines. ValidateAssets goes through the settings, the opened scenes, the Resources folder, the
 * scene files and the program checks, in that order. Loads run inside ErrorsWhile, which turns
 * logged errors into the text of a problem, and registered checks report through one
 * ValidationContext, whose referrer is set before they are called. Checks must be registered
 * before the run to take part in it.
 */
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

// type is kept as a pointer, so the TypeInfo given to OnComponent must live as long as the
// registry.
struct ComponentEntry {
  const TypeInfo* type;
  Validation::ComponentCheck check;
};
// A folder prefix ends in a slash, so "Sprites/" does not match "SpritesOld/a.png"; an empty one
// matches every path.
struct FileEntry {
  std::string folder;  // "" or "Sprites/" style prefix
  std::string extension;
  Validation::FileCheck check;
};
struct ProgramEntry {
  std::string who;
  Validation::ProgramCheck check;
};

struct Registry {
  std::vector<ComponentEntry> components;
  std::vector<FileEntry> files;
  std::vector<ProgramEntry> program;
};

// Created on first use, so checks can be registered from static initialisers in other files,
// whatever order these run in.
Registry& R() {
  static Registry r;
  return r;
}

// A JSON file is a template when its root looks like an object entry.
bool LooksLikeTemplate(const Json& j) {
  return j.is_object() && (j.contains("components") || j.contains("children") || j.contains("template"));
}

// The error lines logged while `load` runs, joined; "" when there were none.
std::string ErrorsWhile(const std::function<bool()>& load, bool& loaded) {
  LogCapture log;
  loaded = load();
  std::string why;
  for (const auto& e : log.entries())
    if (e.level == LogLevel::Error) why += (why.empty() ? "" : " | ") + e.message;
  return why;
}

// A load that succeeds but logs an error is a problem too; one that fails without a log line gets
// "did not load", so it still shows.
void Check(ValidationReport& r, const std::string& what, const std::function<bool()>& load) {
  ++r.checked;
  bool loaded = false;
  std::string why = ErrorsWhile(load, loaded);
  if (!loaded && why.empty()) why = "did not load";
  if (!why.empty()) r.problems.push_back(what + ": " + why);
}

// A component gets the checks registered for its base types as well as its own, down the whole
// tree.
void CheckComponents(const GameObject& go, ValidationContext& ctx) {
  for (const auto& c : go.components())
    for (const ComponentEntry& e : R().components)
      if (c->GetType().IsA(*e.type)) e.check(*c, ctx);
  for (const auto& child : go.children()) CheckComponents(*child, ctx);
}

void CheckFile(std::string_view rel, std::string_view path, std::string_view ext, const std::string& full,
               ValidationContext& ctx) {
  for (const FileEntry& e : R().files)
    if (e.extension == ext && rel.starts_with(e.folder)) e.check(path, full, ctx);
}

}  // namespace

void Validation::OnComponent(const TypeInfo& type, ComponentCheck check) {
  R().components.push_back({&type, std::move(check)});
}

void Validation::OnFiles(std::string folder, std::string extension, FileCheck check) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  R().files.push_back({std::move(folder), std::move(extension), std::move(check)});
}

void Validation::OnProgram(std::string who, ProgramCheck check) { R().program.push_back({std::move(who), std::move(check)}); }

void ValidationContext::Problem(std::string_view what) { _report.problems.push_back(_referrer + ": " + std::string(what)); }

void ValidationContext::Need(std::string_view path, const TypeInfo& type, std::string_view why) {
  // The type is part of the key, so one path needed as two types is checked twice. A repeat of the
  // same need returns early, and only the first referrer is named.
  const std::string key = std::string(path) + "|" + type.name;
  if (!_seen.insert(key).second) return;
  ++_report.checked;
  if (!Resources::IsSafePath(path)) {
    Problem("refused resource path \"" + std::string(path) + "\" (" + std::string(why) + ")");
    return;
  }
  const std::vector<std::string> exts = Resources::ExtensionsFor(type);
  // Looking for the file first keeps "missing" apart from "does not load"; a missing template
  // Fx/Smoke is reported as Resources/Fx/Smoke.json.
  if (Resources::Resolve(path, exts).empty()) {
    Problem("missing Resources/" + std::string(path) + (exts.empty() ? std::string() : exts.front()) + " (" +
            std::string(why) + ")");
    return;
  }
  bool loaded = false;
  std::string errors = ErrorsWhile([&] { return Resources::Load(path, type) != nullptr; }, loaded);
  if (!loaded)
    Problem("Resources/" + std::string(path) + " does not load as " + type.name + " (" + std::string(why) + ")" +
            (errors.empty() ? std::string() : ": " + errors));
}

ValidationReport ValidateAssets(const ValidationOptions& options) {
  ValidationReport r;
  std::set<std::string> seen;
  ValidationContext ctx(r, seen);
  std::error_code ec;

  // Settings come first because the tree builder checks tags against ProjectSettings while
  // templates and scenes load.
  if (options.programNeeds) {
    const fs::path settings = fs::path(Resources::AssetsRoot()) / "ProjectSettings.json";
    if (!fs::is_regular_file(settings, ec)) {
      ctx.SetReferrer("the engine");
      ctx.Problem("missing ProjectSettings.json (tags, layers and physics settings)");
    } else {
      Check(r, "ProjectSettings.json", [] { return LoadProjectSettings(); });
    }
  }
  for (const std::string& scene : options.scenes) {
    ++r.checked;
    if (!Resources::IsSafePath(scene) ||
        !fs::is_regular_file(fs::path(Resources::AssetsRoot()) / "Scenes" / (scene + ".json"), ec)) {
      ctx.SetReferrer(options.opener);
      ctx.Problem("missing Scenes/" + scene + ".json (the scene it opens)");
    }
  }

  const fs::path res = Resources::ResourcesRoot();
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(res, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory order is unspecified; sorting gives the report a stable order from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string path0 = fs::relative(f, res, ec).generic_string();
    const std::string ext = f.extension().string();
    // "Fx/Smoke.json" has 13 characters and its extension 5, so path is the first 8, "Fx/Smoke".
    const std::string path = path0.substr(0, path0.size() - ext.size());
    const std::string rel = "Resources/" + path0;  // every line names files from the assets folder
    ctx.SetReferrer(rel);
    CheckFile(path0, path, ext, f.string(), ctx);
    if (ext == ".json") {
      std::string text;
      Json j;
      // Check returns nothing, so the problem count shows whether the parse succeeded; j is looked
      // at only if it did.
      const size_t before = r.problems.size();
      Check(r, rel, [&] { return ReadTextFile(f.string(), text) && ParseJson(text, j, f.string()); });
      if (r.problems.size() == before && LooksLikeTemplate(j)) {
        GameObject* root = nullptr;
        Check(r, rel, [&] { return (root = Resources::Load<GameObject>(path)) != nullptr; });
        if (root) CheckComponents(*root, ctx);
      }
      // A .json file is not offered to the asset loaders below.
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
    // Declared outside the lambda to keep the trees alive for CheckComponents. A failed load
    // leaves it empty, and the loop over it then does nothing.
    std::vector<std::unique_ptr<GameObject>> roots;
    const std::string rel = "Scenes/" + f.filename().string();
    Check(r, rel, [&] {
      std::string name;
      return TemplateLoader::LoadSceneFile(f.string(), roots, name);
    });
    ctx.SetReferrer(rel);
    for (const auto& root : roots) CheckComponents(*root, ctx);
  }

  // These run last, so a need that a file has already declared stays reported under that file and
  // is passed over here.
  if (options.programNeeds) {
    for (const ProgramEntry& e : R().program) {
      ctx.SetReferrer(e.who);
      e.check(ctx);
    }
  }
  return r;
}

}  // namespace engine
