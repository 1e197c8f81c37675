// ADataManager: a typed family of keys in the persistent store. Every key is stored
// as prefix + key + version, so one store holds several families and a family is
// abandoned by raising its version. Nothing is cached: every read asks the store.
// Booleans are stored as the integers 1 and 0, objects as JSON text.
#pragma once
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/JsonUtility.h"
#include "game/foundation/JsonUtilityArray.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class ADataManager : public TRBehaviour {
  PR_OBJECT_INLINE(ADataManager, TRBehaviour)
  ADataManager(std::string prefix, int version) : _version(version), _prefix(std::move(prefix)) {}

  std::string GetKey(std::string_view key) const {
    std::string k;
    k.reserve(_prefix.size() + key.size() + 4);
    k.append(_prefix).append(key).append(std::to_string(_version));
    return k;
  }
  bool HasKey(std::string_view key) const { return engine::PlayerPrefs::HasKey(GetKey(key)); }
  void DeleteKey(std::string_view key) const { engine::PlayerPrefs::DeleteKey(GetKey(key)); }
  // Erases the whole store (every family) when forced; otherwise does nothing.
  void DeleteAll(bool forceDeletion) const {
    if (forceDeletion) engine::PlayerPrefs::DeleteAll();
  }
  void ForceSave() const { engine::PlayerPrefs::Save(); }

  int GetInt(std::string_view key, int defaultValue) const { return engine::PlayerPrefs::GetInt(GetKey(key), defaultValue); }
  void SetInt(std::string_view key, int value) const { engine::PlayerPrefs::SetInt(GetKey(key), value); }
  bool GetBool(std::string_view key, bool defaultValue) const {
    return engine::PlayerPrefs::GetInt(GetKey(key), defaultValue ? 1 : 0) == 1;
  }
  void SetBool(std::string_view key, bool value) const { engine::PlayerPrefs::SetInt(GetKey(key), value ? 1 : 0); }
  float GetFloat(std::string_view key, float defaultValue) const {
    return engine::PlayerPrefs::GetFloat(GetKey(key), defaultValue);
  }
  void SetFloat(std::string_view key, float value) const { engine::PlayerPrefs::SetFloat(GetKey(key), value); }
  std::string GetString(std::string_view key, std::string_view defaultValue) const {
    return engine::PlayerPrefs::GetString(GetKey(key), defaultValue);
  }
  void SetString(std::string_view key, std::string_view value) const { engine::PlayerPrefs::SetString(GetKey(key), value); }

  // The stored JSON (or `defaultJson` when the key is missing) read into a T. A stored
  // text that does not parse gives the default instead, with one log line.
  template <class T>
  T GetObject(std::string_view key, std::string_view defaultJson) const {
    const std::string full = GetKey(key);
    const std::string text = engine::PlayerPrefs::GetString(full, defaultJson);
    T value{};
    if (engine::JsonUtility::FromJsonOverwrite(text, value, full)) return value;
    // A bad stored text falls back to the default; a bad default was just reported.
    if (text != defaultJson) engine::JsonUtility::FromJsonOverwrite(defaultJson, value, "default of " + full);
    return value;
  }
  template <class T>
  void SetObject(std::string_view key, const T& value) const {
    SetString(key, engine::JsonUtility::ToJson(value));
  }
  // Arrays are stored as a bare JSON array.
  template <class T>
  std::vector<T> GetArray(std::string_view key) const {
    const std::string full = GetKey(key);
    return Vantro::JsonUtilityArray::FromJson<T>(engine::PlayerPrefs::GetString(full, "[]"), full);
  }
  template <class T>
  void SetArray(std::string_view key, const std::vector<T>& values) const {
    SetString(key, Vantro::JsonUtilityArray::ToJson(values));
  }

  int version() const { return _version; }
  const std::string& prefix() const { return _prefix; }

 protected:
  // Stores and returns the value under `key` plus one. A counter already at the
  // largest int stays there (one log line), so no stored count ever wraps negative.
  int IncrementInt(std::string_view key, int defaultValue) const {
    const int value = GetAtLeast(key, defaultValue);
    if (value == std::numeric_limits<int>::max()) {
      engine::Debug::LogWarning("[DataManager] " + GetKey(key) + " is at its largest value (" + std::to_string(value) +
                                "); kept there");
      return value;
    }
    SetInt(key, value + 1);
    return value + 1;
  }

  // The value under `key`, at least `floor`: a stored value below it (a hand-edited
  // save: a battery level of -5, a counter at the smallest int) reads as `floor`,
  // with one log line for each bad value seen.
  int GetAtLeast(std::string_view key, int floor) const {
    const int value = GetInt(key, floor);
    if (value >= floor) return value;
    const std::string full = GetKey(key);
    if (_clampedSaid.insert(full + "=" + std::to_string(value)).second)
      engine::Debug::LogWarning("[DataManager] stored " + full + " is " + std::to_string(value) + ", below " +
                                std::to_string(floor) + "; using " + std::to_string(floor));
    return floor;
  }

  int _version;
  std::string _prefix;
  mutable std::set<std::string> _clampedSaid;  // "KEY=value" of every clamped value logged
};

}  // namespace Tovrin
