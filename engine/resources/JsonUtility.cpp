/*
 * Connects JSON text with records and objects. Writing builds a tree from the declared fields and
 * dumps it; reading parses within the default limits, then fills the target under GuardedRead.
 */
#include "engine/resources/JsonUtility.h"

#include "engine/core/Log.h"
#include "engine/resources/Json.h"

namespace engine {

std::string JsonUtility::ToJsonImpl(const FieldType& type, const void* value, bool pretty) {
  return WriteFieldValue(type, value).dump(pretty ? 2 : -1);
}

// Fills `value` in place, which is why FromJsonOverwrite passes a scratch copy. The null resolver
// makes any non-null reference an error.
bool JsonUtility::FromJsonImpl(const FieldType& type, std::string_view text, void* value, std::string_view what) {
  Json j;
  if (!ParseJsonBounded(text, j, what, "[Json]")) return false;
  return GuardedRead("[Json]", what, [&] { ReadFieldValue(type, j, value, JsonPath(), nullptr); });
}

std::string JsonUtility::ObjectToJson(const Object& obj, bool pretty) {
  Json o = Json::object();
  obj.GetType().ForEachField([&](const FieldDesc& f) {
    o[f.name] = WriteFieldValue(*f.type, f.access(static_cast<void*>(const_cast<Object*>(&obj))));
  });
  return o.dump(pretty ? 2 : -1);
}

bool JsonUtility::ObjectFromJson(std::string_view text, Object& obj, std::string_view what) {
  Json j;
  if (!ParseJsonBounded(text, j, what, "[Json]")) return false;
  return GuardedRead("[Json]", what, [&] { ReadObjectFields(obj.GetType(), obj, j, JsonPath(), nullptr); });
}

}  // namespace engine
