/*
 * Finds, loads and caches templates and assets by their path under the Resources folder, and reads
 * the project settings. Load sends game objects and components to the template cache and hands
 * other types to a registered loader, both working on the one State behind S(). Most failures are
 * remembered too, so a bad path is reported once and not tried again until UnloadAll. Callers
 * receive raw pointers that the caches own. Settings are built in a fresh copy and handed over
 * only when the whole document has passed.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/resources/Json.h"
#include "engine/resources/TemplateLoader.h"

namespace fs = std::filesystem;

namespace engine {

PR_REGISTER(TextAsset)

namespace {

// Extensions include the dot, and their order matters: Resolve takes the first one that names a
// file.
struct LoaderEntry {
  const TypeInfo* type;
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

// The two maps of unique_ptr own what Load returns. Their values are pointers, so adding entries
// never moves a loaded object. Assets are keyed by type as well as path, because one path can be
// loaded as different types.
struct State {
  std::string assetsRoot;
  std::vector<LoaderEntry> loaders;
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
  std::set<std::string, std::less<>> failedTemplates;
  std::map<std::pair<std::string, const TypeInfo*>, std::unique_ptr<Object>> assets;
  std::set<std::pair<std::string, const TypeInfo*>> failedAssets;
  std::set<std::string, std::less<>> loading;  // templates being built (cycle guard)
};

// Created on first use, so a loader can register during static initialisation, as g_textLoader
// does, whatever order the source files are initialised in.
State& S() {
  static State s;
  return s;
}

// The outer loop runs over types, so the nearest type wins over registration order; for equal
// types the first one registered wins. A loader found through a base may build some other derived
// type, which Load checks afterwards.
const LoaderEntry* FindLoader(const TypeInfo& type) {
  // The most derived registered type that the requested type is, or that is the requested type.
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& l : S().loaders)
      if (l.type == t) return &l;
  return nullptr;
}

// Bounds the recursion of LoadTemplate: with 16 templates under construction, a further one is
// refused.
constexpr size_t kMaxTemplateNesting = 16;

std::unique_ptr<Object> LoadText(const std::string& full, std::string_view) {
  std::string text, why;
  if (!ReadFileBounded(full, text, kMaxJsonBytes, &why)) {
    Debug::LogError("[Resources] " + full + ": " + why);
    return nullptr;
  }
  auto t = std::make_unique<TextAsset>();
  t->text = std::move(text);
  return t;
}

// The variable exists only so that its initialiser runs and registers the text loader at startup.
const bool g_textLoader = [] {
  Resources::RegisterLoader(TextAsset::StaticType(), {".txt", ".json", ".csv", ".bytes"}, &LoadText);
  return true;
}();

// "maps/level1" gives "level1"; a path without a slash is returned whole.
std::string NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Changes only where later loads look: cached objects and remembered failures stay until
// UnloadAll.
void Resources::SetAssetsRoot(std::string path) { S().assetsRoot = std::move(path); }

const std::string& Resources::AssetsRoot() {
  auto& s = S();
  // A root that was set explicitly wins, then a non-empty environment variable, then the path
  // built into the program. The choice is stored, so later changes to the environment have no
  // effect.
  if (s.assetsRoot.empty()) {
    if (const char* env = std::getenv("PHONERUN_ASSETS"); env && *env) s.assetsRoot = env;
    else s.assetsRoot = PHONERUN_ASSETS_DIR;
  }
  return s.assetsRoot;
}

std::string Resources::ResourcesRoot() { return AssetsRoot() + "/Resources"; }

void Resources::RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
  // Only the address of `type` is kept, so it must outlive the table. UnloadAll does not remove
  // loaders.
  S().loaders.push_back({&type, std::move(extensions), std::move(loader)});
}

// Accepts relative paths with forward slashes whose parts are non-empty and neither "." nor "..",
// so the joined text has no step that climbs out of the Resources folder. Symbolic links are not
// examined.
bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The `<=` gives a trailing slash its empty last part: for "maps/", start reaches 5, the size,
  // and the path is refused.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
  if (!IsSafePath(path)) return {};
  const std::string base = ResourcesRoot() + "/" + std::string(path);
  std::error_code ec;
  for (const auto& ext : extensions) {
    const std::string full = base + ext;
    // With an error code, a failed file query counts as "not there" instead of throwing.
    if (fs::is_regular_file(full, ec)) return full;
  }
  return {};
}

// Returns the cached root, or builds it through TemplateLoader. Known failures return null
// silently, which keeps a missing template from logging on every request.
static GameObject* LoadTemplate(std::string_view path) {
  auto& s = S();
  if (auto it = s.templates.find(path); it != s.templates.end()) return it->second.get();
  if (s.failedTemplates.count(path)) return nullptr;
  if (!Resources::IsSafePath(path)) {
    Debug::LogError("[Resources] refused resource path \"" + ShowText(path) + "\"");
    s.failedTemplates.emplace(path);
    return nullptr;
  }
  const std::string full = Resources::Resolve(path, {".json"});
  if (full.empty()) {
    Debug::LogWarning("[Resources] no template at Resources/" + std::string(path) + ".json");
    s.failedTemplates.emplace(path);
    return nullptr;
  }
  // A path still in `loading` is being built further up the call stack, as when a copies b and b
  // copies a. It is not marked as failed here, because the outer build of that path has yet to
  // finish.
  if (s.loading.count(path)) {
    Debug::LogError("[Resources] " + full + ": template includes itself");
    return nullptr;
  }
  // Each template a template copies is built inside the one that names it.
  if (s.loading.size() >= kMaxTemplateNesting) {
    // Not remembered as failed: the same template may load well when requested from a shallower
    // level.
    Debug::LogError("[Resources] " + full + ": templates copy one another more than " + std::to_string(kMaxTemplateNesting) +
                    " deep");
    return nullptr;
  }
  s.loading.emplace(path);
  std::unique_ptr<GameObject> root = TemplateLoader::LoadFile(full, NameOf(path));
  // Removed before the result is examined, so a failed build also gives back its nesting level.
  s.loading.erase(std::string(path));
  if (!root) {
    s.failedTemplates.emplace(path);
    return nullptr;
  }
  GameObject* raw = root.get();
  s.templates.emplace(std::string(path), std::move(root));
  return raw;
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
  auto& s = S();
  if (type.IsA(GameObject::StaticType())) return LoadTemplate(path);
  // For a component type the path names a template, and the result belongs to that template. A
  // missing component is not remembered, so the warning repeats on each call.
  if (type.IsA(Component::StaticType())) {
    GameObject* root = LoadTemplate(path);
    if (!root) return nullptr;
    Component* c = root->GetComponent(type);
    if (!c) Debug::LogWarning("[Resources] template " + std::string(path) + " has no " + type.name);
    return c;
  }
  const auto key = std::make_pair(std::string(path), &type);
  if (auto it = s.assets.find(key); it != s.assets.end()) return it->second.get();
  // The reason was logged when the entry was made, so repeated requests stay quiet.
  if (s.failedAssets.count(key)) return nullptr;
  const LoaderEntry* l = FindLoader(type);
  if (!l) {
    Debug::LogError("[Resources] no loader for " + type.name + " (" + std::string(path) + ")");
    s.failedAssets.insert(key);
    return nullptr;
  }
  if (!IsSafePath(path)) {
    Debug::LogError("[Resources] refused resource path \"" + ShowText(path) + "\"");
    s.failedAssets.insert(key);
    return nullptr;
  }
  const std::string full = Resolve(path, l->extensions);
  if (full.empty()) {
    Debug::LogWarning("[Resources] no " + type.name + " at Resources/" + std::string(path));
    s.failedAssets.insert(key);
    return nullptr;
  }
  std::unique_ptr<Object> obj;
  // A loader may fail by returning null or by throwing a standard exception; both end as a
  // remembered failure.
  try {
    obj = l->loader(full, path);
  } catch (const std::exception& e) {
    Debug::LogError("[Resources] " + full + ": " + e.what());
    obj.reset();
  }
  if (!obj) {
    s.failedAssets.insert(key);
    return nullptr;
  }
  // The cache hands this object back for `type` on later calls without another check, so a
  // mismatch must be stopped before it is stored.
  if (!obj->GetType().IsA(type)) {
    Debug::LogError("[Resources] " + full + " is not a " + type.name);
    s.failedAssets.insert(key);
    return nullptr;
  }
  obj->name = NameOf(path);
  Object* raw = obj.get();
  s.assets.emplace(key, std::move(obj));
  return raw;
}

// An empty folder means the whole Resources tree. Files that fail to load are left out, and the
// rest come back in path order.
std::vector<Object*> Resources::LoadAll(std::string_view folder, const TypeInfo& type) {
  std::vector<Object*> out;
  if (!folder.empty() && !IsSafePath(folder)) {
    Debug::LogError("[Resources] refused resource folder \"" + std::string(folder) + "\"");
    return out;
  }
  const std::vector<std::string> exts = ExtensionsFor(type);
  const fs::path root = fs::path(ResourcesRoot()) / std::string(folder);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return out;
  std::vector<std::string> paths;
  // The error code makes a failed step end the walk instead of throwing; paths gathered before
  // that are still loaded.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string ext = it->path().extension().string();
    if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
    std::string rel = fs::relative(it->path(), ResourcesRoot(), ec).generic_string();
    // Strips the extension to get the form Load expects: "maps/a.json" becomes "maps/a".
    rel.resize(rel.size() - ext.size());
    paths.push_back(rel);
  }
  // Directory order is unspecified, so sorting makes the result repeatable and puts equal paths
  // side by side for unique. Equal paths arise when a.txt and a.csv both become "a"; loading both
  // would return the same object twice.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  for (const auto& p : paths) {
    // Asks the template directly because Load would log a warning for each one lacking the
    // component.
    if (type.IsA(Component::StaticType())) {
      // Templates without the component are simply not part of the set.
      GameObject* root = LoadTemplate(p);
      if (root)
        if (Component* c = root->GetComponent(type)) out.push_back(c);
      continue;
    }
    if (Object* o = Load(p, type)) out.push_back(o);
  }
  return out;
}

// The argument needs its dot, as in the registered lists. TextAsset is left out, so an extension
// that only it handles gives an empty list.
std::vector<const TypeInfo*> Resources::TypesForExtension(std::string_view extension) {
  std::vector<const TypeInfo*> out;
  for (const auto& l : S().loaders)
    if (l.type != &TextAsset::StaticType())
      for (const auto& e : l.extensions)
        if (e == extension) out.push_back(l.type);
  return out;
}

// Templates bypass the loader table, so their extension is fixed here and must match the one in
// LoadTemplate. A type with no loader gives an empty list, and LoadAll then finds nothing.
std::vector<std::string> Resources::ExtensionsFor(const TypeInfo& type) {
  if (type.IsA(GameObject::StaticType()) || type.IsA(Component::StaticType())) return {".json"};
  if (const LoaderEntry* l = FindLoader(type)) return l->extensions;
  return {};
}

// Destroys the cached objects, so pointers obtained from Load or LoadAll must not be used
// afterwards. Clearing the failures lets files that were missing or broken be tried again. The
// assets root and loaders stay.
void Resources::UnloadAll() {
  auto& s = S();
  s.templates.clear();
  s.failedTemplates.clear();
  s.assets.clear();
  s.failedAssets.clear();
}

// Members left out keep the defaults of a new ProjectSettings, not the values in `out`. Top-level
// members not looked up below are ignored without an error.
bool ReadProjectSettings(std::string_view text, std::string_view what, ProjectSettings& out) {
  Json j;
  if (!ParseJson(text, j, what)) return false;
  ProjectSettings fresh;
  // Named because the paths below keep a pointer to it; JsonPath refuses a temporary parent.
  const JsonPath root;
  const bool ok = GuardedRead("[Resources]", what, [&] {
    if (!j.is_object()) throw JsonLoadError(root, "expected an object");
    if (const auto tags = j.find("tags"); tags != j.end()) {
      const JsonPath at(root, "tags");
      if (!tags->is_array()) throw JsonLoadError(at, "expected an array of tag names");
      CheckSize(*tags, 1024, at);
      for (size_t i = 0; i < tags->size(); ++i) {
        const Json& t = (*tags)[i];
        if (!t.is_string() || t.get_ref<const std::string&>().empty()) throw JsonLoadError(JsonPath(at, i), "expected a tag name");
        const std::string& name = t.get_ref<const std::string&>();
        // A repeated tag is dropped without an error, and the first occurrence keeps its position.
        if (std::find(fresh.tags.begin(), fresh.tags.end(), name) == fresh.tags.end()) fresh.tags.push_back(name);
      }
    }
    if (const auto layers = j.find("layers"); layers != j.end()) {
      const JsonPath at(root, "layers");
      if (!layers->is_object()) throw JsonLoadError(at, "expected an object of layer index to name");
      for (auto it = layers->begin(); it != layers->end(); ++it) {
        const JsonPath p(at, it.key());
        const std::string& key = it.key();
        // The index is the whole key: "8", not "8abc" or " 8".
        int index = -1;
        // Two digits at most keep stoi far from overflow. "07" is read as 7, while "32" to "99"
        // get through here and are refused by the range check.
        if (!key.empty() && key.size() <= 2 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
          index = std::stoi(key);
        if (index < 0 || index >= 32) throw JsonLoadError(p, "layer index outside 0..31");
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) throw JsonLoadError(p, "expected a layer name");
        fresh.layers[static_cast<size_t>(index)] = it->get<std::string>();
      }
    }
    // Must follow the layers block, since the names are looked up in fresh.layers as the file has
    // just filled it.
    if (const auto pairs = j.find("ignoreCollisions"); pairs != j.end()) {
      const JsonPath at(root, "ignoreCollisions");
      if (!pairs->is_array()) throw JsonLoadError(at, "expected an array of pairs of layer names");
      // 32 * 32 = 1024 is enough to list every ordered pair of layers once.
      CheckSize(*pairs, 32 * 32, at);
      for (size_t i = 0; i < pairs->size(); ++i) {
        const JsonPath p(at, i);
        const Json& pair = (*pairs)[i];
        if (!pair.is_array() || pair.size() != 2) throw JsonLoadError(p, "expected a pair of layer names");
        int ab[2];
        for (int k = 0; k < 2; ++k) {
          const Json& n = pair[static_cast<size_t>(k)];
          if (!n.is_string() || n.get_ref<const std::string&>().empty()) throw JsonLoadError(JsonPath(p, k), "expected a layer name");
          const std::string& name = n.get_ref<const std::string&>();
          ab[k] = -1;
          // The loop does not stop at a match, so if two layers share a name the higher index is
          // used.
          for (int l = 0; l < 32; ++l)
            if (fresh.layers[static_cast<size_t>(l)] == name) ab[k] = l;
          if (ab[k] < 0) throw JsonLoadError(JsonPath(p, k), "unknown layer \"" + ShowText(name) + "\"");
        }
        // Cleared on both sides to keep the masks symmetric: for layers 8 and 10, bit 10 goes from
        // collides[8] and bit 8 from collides[10]. Naming one layer twice stops it colliding with
        // itself.
        fresh.collides[static_cast<size_t>(ab[0])] &= ~(1u << ab[1]);
        fresh.collides[static_cast<size_t>(ab[1])] &= ~(1u << ab[0]);
      }
    }
    if (const auto g = j.find("gravity"); g != j.end())
      ReadFieldValue(*FieldTypeOf<Vector3>(), *g, &fresh.gravity, JsonPath(root, "gravity"), nullptr);
    if (const auto dt = j.find("fixedDeltaTime"); dt != j.end()) {
      const JsonPath at(root, "fixedDeltaTime");
      fresh.fixedDeltaTime = ReadFloat(*dt, at);
      // Below a millisecond a frame would run thousands of physics steps.
      if (!(fresh.fixedDeltaTime >= 0.001f && fresh.fixedDeltaTime <= 1.0f)) throw JsonLoadError(at, "outside 0.001 to 1 seconds");
    }
    if (const auto r = j.find("referenceResolution"); r != j.end()) {
      const JsonPath at(root, "referenceResolution");
      ReadFieldValue(*FieldTypeOf<Vector2>(), *r, &fresh.referenceResolution, at, nullptr);
      const Vector2 v = fresh.referenceResolution;
      // ReadFieldValue has only ensured two finite numbers; zero, negative and huge sizes are
      // refused here.
      if (!(v.x >= 1 && v.y >= 1 && v.x <= 16384 && v.y <= 16384)) throw JsonLoadError(at, "expected 1 to 16384 pixels a side");
    }
  });
  if (!ok) return false;
  // Reached only when each block has passed, so on failure `out` keeps its old contents.
  out = std::move(fresh);
  return true;
}

// On false, whether the file could not be read or its content was refused, both the current
// settings and the time step stay as they were.
bool LoadProjectSettings() {
  const std::string full = Resources::AssetsRoot() + "/ProjectSettings.json";
  std::string text, why;
  if (!ReadFileBounded(full, text, kMaxJsonBytes, &why)) {
    Debug::LogWarning("[Resources] " + full + ": " + why + "; default project settings");
    return false;
  }
  ProjectSettings fresh;
  if (!ReadProjectSettings(text, full, fresh)) return false;
  ProjectSettings::Get() = fresh;
  // Comes after the range check in ReadProjectSettings, so a step taken from the file lies between
  // 0.001 and 1 second.
  Time::SetFixedDeltaTime(fresh.fixedDeltaTime);
  return true;
}

}  // namespace engine
