// JSON for records that declare their fields (DeclareFields): serialise a record to
// text and fill one from text, as the game stores objects in the key-value store
// and reads configuration records. Missing fields keep their value; a malformed
// text returns false with one log line and leaves the record as it was.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& value, bool pretty = false) {
    return ToJsonImpl(*FieldTypeOf<T>(), &value, pretty);
  }
  template <class T>
  static bool FromJsonOverwrite(std::string_view text, T& value, std::string_view what = "json") {
    T scratch = value;  // a bad text half-way through must not leave a half-filled record
    if (!FromJsonImpl(*FieldTypeOf<T>(), text, &scratch, what)) return false;
    value = std::move(scratch);
    return true;
  }
  // Components (fields of a registered class).
  static std::string ObjectToJson(const Object& obj, bool pretty = false);
  static bool ObjectFromJson(std::string_view text, Object& obj, std::string_view what = "json");

  static std::string ToJsonImpl(const FieldType& type, const void* value, bool pretty);
  static bool FromJsonImpl(const FieldType& type, std::string_view text, void* value, std::string_view what);
};

}  // namespace engine
