// AResourcesManager: the resource-loader base of the level loader and of the
// service layer's sound loader: single loads, numbered series, whole folders keyed
// by name, JSON text files, a coalesced unload request and the resource log
// (written only when the service configuration switches resource logging on).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/JsonUtility.h"
#include "engine/resources/Resources.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class AResourcesManager : public TRBehaviour {
  PR_OBJECT_INLINE(AResourcesManager, TRBehaviour)

  template <class T>
  T* Load(std::string_view path) const {
    return engine::Resources::Load<T>(path);
  }

  // path + startIndex, path + (startIndex + 1), ... up to the first one missing.
  template <class T>
  std::vector<T*> LoadIterator(std::string_view path, int startIndex) const {
    std::vector<T*> out;
    for (int i = startIndex;; ++i) {
      const std::string p = std::string(path) + std::to_string(i);
      if (!Exists<T>(p)) break;
      T* t = engine::Resources::Load<T>(p);
      if (!t) break;
      out.push_back(t);
    }
    DebugLog("[" + std::string(path) + "] : " + std::to_string(out.size()) + " " + T::StaticType().name + " load !");
    return out;
  }

  // Every T under `path`, keyed by asset name (a later one of the same name wins).
  template <class T>
  std::map<std::string, engine::Ref<T>> LoadDictionary(std::string_view path) const {
    std::map<std::string, engine::Ref<T>> out;
    for (T* t : engine::Resources::LoadAll<T>(path)) out[NameOf(t)] = t;
    DebugLog("[" + std::string(path) + "] : " + std::to_string(out.size()) + " " + T::StaticType().name + " load !");
    return out;
  }

  // A JSON text resource read into a T; a missing file gives T's default.
  template <class T>
  T LoadJson(std::string_view file) const {
    T value{};
    const engine::TextAsset* text = engine::Resources::Load<engine::TextAsset>(file);
    if (!text) {
      // Reported whatever the log categories: the caller goes on with defaults.
      engine::Debug::LogWarning("[JSON]: " + std::string(file) + " not found !");
      return value;
    }
    engine::JsonUtility::FromJsonOverwrite(text->text, value, file);
    return value;
  }

  // Asks for one unload of unused assets at the next frame, however often asked.
  void UnloadUnusedAssets() { _needUnload = true; }
  void DebugCheckNbResources(std::string_view, int) const {}
  bool needUnload() const { return _needUnload; }
  // Unloads carried out so far, by every loader.
  static int unloadCount() { return _unloads; }

 protected:
  // Only the level and sound loaders are placed; the base never is.
  AResourcesManager() = default;
  void Update() override;
  void DebugLog(std::string_view message) const;

 private:
  template <class T>
  static bool Exists(const std::string& p) {
    // Templates are checked on disk first, so the end of a series logs nothing.
    if constexpr (std::is_base_of_v<engine::Component, T> || std::is_same_v<T, engine::GameObject>)
      return !engine::Resources::Resolve(p, {".json"}).empty();
    else
      return true;
  }
  template <class T>
  static std::string NameOf(const T* t) {
    if constexpr (std::is_base_of_v<engine::Component, T>) return t->gameObject()->name;
    else return t->name;
  }

  bool _needUnload = false;
  static inline int _unloads = 0;
};

}  // namespace Tovrin
