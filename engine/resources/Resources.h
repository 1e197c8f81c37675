// Resources: templates (dormant object trees) and assets loaded by path from
// assets/Resources/<path>.<ext>, cached for the life of the program (or until
// UnloadAll). A bad file gives none and one log line naming the file, the JSON
// pointer and the reason; nothing throws out of here.
//
// Asset kinds (clips, meshes, materials, sprites, text) are Objects registered with
// a loader by the folder that owns them:
//   Resources::RegisterLoader(AudioClip::StaticType(), {".wav"}, &LoadWav);
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Reflect.h"

namespace engine {

// Plain text file (".txt", ".json" when asked for as text).
class TextAsset : public Object {
  PR_OBJECT(TextAsset, Object)
  std::string text;
};

class Resources {
 public:
  // Reads the full file at `fullPath` into a new asset; null (after logging) on failure.
  using Loader = std::function<std::unique_ptr<Object>(const std::string& fullPath, std::string_view resourcePath)>;

  // The assets folder (holding Resources/, Scenes/, ProjectSettings.json).
  // Defaults to $PHONERUN_ASSETS, else the source tree's assets/.
  static void SetAssetsRoot(std::string path);
  static const std::string& AssetsRoot();
  // <assets>/Resources
  static std::string ResourcesRoot();

  static void RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader);

  // A template (T = GameObject), the component T on a template's root, or an asset of
  // type T. None when missing or broken.
  template <class T>
  static T* Load(std::string_view path) {
    return static_cast<T*>(Load(path, T::StaticType()));
  }
  static Object* Load(std::string_view path, const TypeInfo& type);

  // Every resource of type T under `folder` (recursively), sorted by path.
  template <class T>
  static std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Object* o : LoadAll(folder, T::StaticType())) out.push_back(static_cast<T*>(o));
    return out;
  }
  static std::vector<Object*> LoadAll(std::string_view folder, const TypeInfo& type);

  // The asset types whose loaders read files ending in `extension` (".wav").
  static std::vector<const TypeInfo*> TypesForExtension(std::string_view extension);
  // The file endings a resource of `type` is looked for with (".json" for templates
  // and components on them); empty when nothing loads the type.
  static std::vector<std::string> ExtensionsFor(const TypeInfo& type);

  // Drops every cached template and asset (tests; tools that reload).
  static void UnloadAll();

  // Whether a resource path is acceptable: relative, no "..", no backslashes.
  static bool IsSafePath(std::string_view path);
  // Full path of an existing file for a resource path and one of the extensions, or "".
  static std::string Resolve(std::string_view path, const std::vector<std::string>& extensions);
};

// Loads assets/ProjectSettings.json into engine::ProjectSettings (and the fixed step
// into Time). Returns false, with one log line, when the file is missing or broken.
bool LoadProjectSettings();
// Reads project settings from JSON text into `out`; false, with one log line naming
// `what`, the JSON pointer and the reason, when anything in it is wrong (`out` unchanged).
bool ReadProjectSettings(std::string_view text, std::string_view what, ProjectSettings& out);

}  // namespace engine
