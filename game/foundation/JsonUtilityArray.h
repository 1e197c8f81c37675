// JsonUtilityArray: bare JSON arrays through the record serializer, which only
// reads and writes objects: the array travels inside {"data": [...]}.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/JsonUtility.h"

namespace Tovrin::Vantro {

class JsonUtilityArray {
 public:
  template <class T>
  struct ObjectJson {
    std::vector<T> data;
    static void DeclareFields(engine::FieldBuilder<ObjectJson>& f) { f.Field("data", &ObjectJson::data); }
  };

  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    ObjectJson<T> wrapper{array};
    std::string text = engine::JsonUtility::ToJson(wrapper);
    // {"data": ... } -> ...
    if (text.size() < 9) return "[]";
    return text.substr(8, text.size() - 9);
  }

  // A text that is not a JSON array of T gives an empty array (and one log line).
  template <class T>
  static std::vector<T> FromJson(std::string_view json, std::string_view what = "json array") {
    ObjectJson<T> wrapper;
    std::string text;
    text.reserve(json.size() + 9);
    text.append("{\"data\":").append(json).append("}");
    if (!engine::JsonUtility::FromJsonOverwrite(text, wrapper, what)) return {};
    return std::move(wrapper.data);
  }
};

}  // namespace Tovrin::Vantro
