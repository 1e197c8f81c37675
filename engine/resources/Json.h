// nlohmann-json for the engine folders (never for game code, which uses
// JsonUtility over declared fields), plus field (de)serialisation shared by the
// template loader and JsonUtility.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/resources/BoundedReader.h"

namespace engine {

// Resolves a reference text ("#Child/Path" or a resource path) to an object of `type`.
using RefResolver = std::function<const Object*(std::string_view text, const TypeInfo& type, const JsonPath& at)>;

// Fills the value at `dst` of field type `type` from `j`; throws JsonLoadError.
// Numbers must fit their field, enums must name one of their values, lists hold at
// most kMaxListElements.
void ReadFieldValue(const FieldType& type, const Json& j, void* dst, const JsonPath& at, const RefResolver& refs);
// Fills the declared fields of `obj` from the members of `j` (skipping `skipKeys`);
// an unknown member is an error.
void ReadObjectFields(const TypeInfo& type, Object& obj, const Json& j, const JsonPath& at, const RefResolver& refs,
                      std::initializer_list<std::string_view> skipKeys = {});
Json WriteFieldValue(const FieldType& type, const void* src);

// Reads a whole file of at most kMaxJsonBytes; false when it cannot be read or is larger.
bool ReadTextFile(const std::string& path, std::string& out);
// Parses JSON text within the default limits; on failure logs one line naming `what`
// and the reason, returns false.
bool ParseJson(std::string_view text, Json& out, std::string_view what);

}  // namespace engine
