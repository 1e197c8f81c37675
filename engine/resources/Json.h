// nlohmann-json for the engine folders (never for game code, which uses
// JsonUtility over declared fields), plus field (de)serialisation shared by the
// template loader and JsonUtility.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

using Json = nlohmann::json;

// A load failure at a JSON pointer inside a file; caught inside engine/resources.
struct JsonLoadError : std::runtime_error {
  JsonLoadError(std::string pointer_, const std::string& reason) : std::runtime_error(reason), pointer(std::move(pointer_)) {}
  std::string pointer;
};

// Resolves a reference text ("#Child/Path" or a resource path) to an object of `type`.
using RefResolver = std::function<const Object*(std::string_view text, const TypeInfo& type, const std::string& pointer)>;

// Fills the value at `dst` of field type `type` from `j`; throws JsonLoadError.
void ReadFieldValue(const FieldType& type, const Json& j, void* dst, const std::string& pointer, const RefResolver& refs);
// Fills the declared fields of `obj` from the members of `j` (skipping `skipKeys`);
// an unknown member is an error.
void ReadObjectFields(const TypeInfo& type, Object& obj, const Json& j, const std::string& pointer, const RefResolver& refs,
                      std::initializer_list<std::string_view> skipKeys = {});
Json WriteFieldValue(const FieldType& type, const void* src);

// Reads a whole file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);
// Parses JSON text; on failure logs one line naming `what` and the position, returns false.
bool ParseJson(std::string_view text, Json& out, std::string_view what);

}  // namespace engine
