/*
 * Moves values between JSON trees and typed memory, guided by FieldType descriptions rather than
 * by C++ types. Reading and writing each switch on the field kind and call themselves for struct
 * members and list elements, with a JsonPath growing by one level per step so that an error can
 * name its place. Bad input surfaces as a thrown JsonLoadError, so callers run the readers inside
 * GuardedRead. Values are written in place with no rollback: what was read before an error stays
 * written.
 */
#include "engine/resources/Json.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The result completes "expected ..." in Wrong, so each phrase tells an author which JSON shapes
// the field takes.
std::string KindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "a boolean";
    case FieldKind::Int: return "an integer";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vector2: return "an array of 2 numbers";
    case FieldKind::Vector3: return "an array of 3 numbers";
    case FieldKind::Vector4: return "an array of 4 numbers";
    case FieldKind::Color: return "a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\")";
    case FieldKind::Quaternion: return "Euler angles [x, y, z] or a quaternion [x, y, z, w]";
    case FieldKind::Enum: return "an enum name or integer";
    case FieldKind::Ref: return "a reference (\"#Path\", a resource path or null)";
    case FieldKind::Struct: return "an object";
    case FieldKind::List: return "an array";
  }
  return "?";
}

// Being noreturn, this ends the read on the spot: the lines after each check rely on the JSON type
// it has proved.
[[noreturn]] void Wrong(const FieldType& t, const JsonPath& at) {
  throw JsonLoadError(at, "expected " + KindName(t.kind));
}

// Checks the type first so the error describes the whole field: a string inside a Vector3 reports
// "an array of 3 numbers" at the pointer of that element. ReadFloat then checks the range.
float Num(const Json& j, const FieldType& t, const JsonPath& at) {
  if (!j.is_number()) Wrong(t, at);
  return ReadFloat(j, at);
}

template <int N>
glm::vec<N, float> Vec(const Json& j, const FieldType& t, const JsonPath& at) {
  // The length must match exactly; a shorter array is not padded and a longer one is not cut.
  if (!j.is_array() || j.size() != N) Wrong(t, at);
  glm::vec<N, float> v;
  for (int i = 0; i < N; ++i) v[i] = Num(j[static_cast<size_t>(i)], t, JsonPath(at, i));
  return v;
}

// Takes "#" and 6 or 8 hex digits and writes `c` only on success. "#FF8000" gives bytes 255, 128,
// 0, so about (1, 0.502, 0) with alpha 1.
bool ParseHexColor(std::string_view s, Color& c) {
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  // Alpha starts at 255, so six digits mean an opaque colour.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    unsigned x = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char ch = s[i * 2 + k];
      // Makes room for the next digit: for "80", x becomes 8, then 8 * 16 + 0 = 128.
      x <<= 4;
      if (ch >= '0' && ch <= '9') x |= static_cast<unsigned>(ch - '0');
      else if (ch >= 'a' && ch <= 'f') x |= static_cast<unsigned>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') x |= static_cast<unsigned>(ch - 'A' + 10);
      else return false;
    }
    v[i] = x;
  }
  c = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
  return true;
}

}  // namespace

// `dst` must point at a live object of exactly the type that `t` describes, since the casts below
// are unchecked. Scalar kinds are written only once their value has passed; structs and lists are
// filled piece by piece.
void ReadFieldValue(const FieldType& t, const Json& j, void* dst, const JsonPath& at, const RefResolver& refs) {
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) Wrong(t, at);
      *static_cast<bool*>(dst) = j.get<bool>();
      return;
    case FieldKind::Int:
      if (!j.is_number()) Wrong(t, at);
      *static_cast<int*>(dst) = ReadInt(j, at);
      return;
    case FieldKind::Float: *static_cast<float*>(dst) = Num(j, t, at); return;
    case FieldKind::String:
      if (!j.is_string()) Wrong(t, at);
      *static_cast<std::string*>(dst) = j.get<std::string>();
      return;
    case FieldKind::Vector2: *static_cast<Vector2*>(dst) = Vec<2>(j, t, at); return;
    case FieldKind::Vector3: *static_cast<Vector3*>(dst) = Vec<3>(j, t, at); return;
    case FieldKind::Vector4: *static_cast<Vector4*>(dst) = Vec<4>(j, t, at); return;
    case FieldKind::Color: {
      // Collected in a local so that a bad third channel does not leave `dst` half changed. Array
      // channels are not clamped, while hex digits give 0 to 1 by construction.
      Color c;
      if (j.is_string()) {
        if (!ParseHexColor(j.get_ref<const std::string&>(), c)) Wrong(t, at);
      } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c.r = Num(j[0], t, JsonPath(at, 0));
        c.g = Num(j[1], t, JsonPath(at, 1));
        c.b = Num(j[2], t, JsonPath(at, 2));
        c.a = j.size() == 4 ? Num(j[3], t, JsonPath(at, 3)) : 1.0f;
      } else {
        Wrong(t, at);
      }
      *static_cast<Color*>(dst) = c;
      return;
    }
    case FieldKind::Quaternion:
      // The array length alone picks the meaning: three numbers are Euler angles, four are
      // quaternion components.
      if (j.is_array() && j.size() == 3) *static_cast<Quaternion*>(dst) = EulerToQuat(Vec<3>(j, t, at));
      else if (j.is_array() && j.size() == 4) {
        const Vector4 v = Vec<4>(j, t, at);
        // The dot product is the squared length, so 1e-12 stands for a length of 1e-6. Normalising
        // something near zero, or so large that its square overflows a float (components of 1e20),
        // would give no usable rotation. [0, 0, 0, 2] passes and becomes [0, 0, 0, 1]. The file
        // order is x, y, z, w, but the constructor takes w first.
        if (glm::dot(v, v) < 1e-12f || !std::isfinite(glm::dot(v, v))) throw JsonLoadError(at, "not a rotation");
        *static_cast<Quaternion*>(dst) = glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
      } else Wrong(t, at);
      return;
    case FieldKind::Enum:
      // Every enum a file may name declares its names (or its flag bits), so both an
      // index and a name are checked against the values the game knows.
      if (t.enumFlagMask) {
        // Flag enums are read as one combined integer, not by name. With a mask of 7, the value 5
        // passes, while 8 leaves a bit after `v & ~7` and is refused.
        const int v = ReadInt(j, at);
        if (v & ~t.enumFlagMask)
          throw JsonLoadError(at, "flags " + std::to_string(v) + " hold bits outside " + std::to_string(t.enumFlagMask));
        t.enumSet(dst, v);
        return;
      }
      t.enumSet(dst, ReadEnumIndex(j, t.enumNames, t.enumCount, at));
      return;
    case FieldKind::Ref: {
      auto* r = static_cast<RefBase*>(dst);
      if (j.is_null()) {
        // An explicit null clears the reference, which differs from leaving the member out: that
        // keeps the old one.
        r->Set(nullptr);
        return;
      }
      if (!j.is_string()) Wrong(t, at);
      // An empty resolver marks a context without references, as in JsonUtility. Null is still
      // accepted there because it was handled above.
      if (!refs) throw JsonLoadError(at, "references cannot be read here");
      const Object* o = refs(j.get_ref<const std::string&>(), t.refType(), at);
      r->Set(o);
      return;
    }
    case FieldKind::Struct:
      if (!j.is_object()) Wrong(t, at);
      // Walks the members of the file, not the declared fields, so a field the file leaves out
      // keeps its current value and a misspelt name is caught.
      for (auto it = j.begin(); it != j.end(); ++it) {
        const JsonPath member(at, it.key());
        const FieldDesc* fd = nullptr;
        for (const auto& f : t.structInfo().fields)
          if (f.name == it.key()) fd = &f;
        if (!fd) throw JsonLoadError(member, "unknown field \"" + ShowText(it.key()) + "\"");
        ReadFieldValue(*fd->type, it.value(), fd->access(dst), member, refs);
      }
      return;
    case FieldKind::List:
      if (!j.is_array()) Wrong(t, at);
      CheckSize(j, kMaxListElements, at);
      // The size is checked before this line so that a file cannot ask for an unbounded
      // allocation. Resizing must also come before the loop, which writes through listAt to
      // elements that have to exist already.
      t.listResize(dst, j.size());
      for (size_t i = 0; i < j.size(); ++i) ReadFieldValue(*t.element, j[i], t.listAt(dst, i), JsonPath(at, i), refs);
      return;
  }
}

// The same walk as for a struct, but over a class instance, with the lookup left to
// TypeInfo::FindField.
void ReadObjectFields(const TypeInfo& type, Object& obj, const Json& j, const JsonPath& at, const RefResolver& refs,
                      std::initializer_list<std::string_view> skip) {
  if (!j.is_object()) throw JsonLoadError(at, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool skipped = false;
    // Skipped keys are passed over before the lookup, so they are neither read nor reported as
    // unknown; the caller deals with them.
    for (auto s : skip) skipped |= it.key() == s;
    if (skipped) continue;
    const JsonPath member(at, it.key());
    const FieldDesc* fd = type.FindField(it.key());
    if (!fd) throw JsonLoadError(member, "unknown field \"" + ShowText(it.key()) + "\" of " + type.name);
    // The accessor gets the address of the Object part. ObjectToJson passes the same address, and
    // the two must stay in step.
    ReadFieldValue(*fd->type, it.value(), fd->access(static_cast<void*>(&obj)), member, refs);
  }
}

// The inverse of ReadFieldValue: colours and quaternions come out as four numbers and enums as
// integers, all forms the reader takes. Writing four quaternion components avoids a trip through
// Euler angles.
Json WriteFieldValue(const FieldType& t, const void* src) {
  switch (t.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(src);
    case FieldKind::Int: return *static_cast<const int*>(src);
    case FieldKind::Float: return *static_cast<const float*>(src);
    case FieldKind::String: return *static_cast<const std::string*>(src);
    case FieldKind::Vector2: {
      auto v = *static_cast<const Vector2*>(src);
      return Json::array({v.x, v.y});
    }
    case FieldKind::Vector3: {
      auto v = *static_cast<const Vector3*>(src);
      return Json::array({v.x, v.y, v.z});
    }
    case FieldKind::Vector4: {
      auto v = *static_cast<const Vector4*>(src);
      return Json::array({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Color: {
      auto c = *static_cast<const Color*>(src);
      return Json::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Quaternion: {
      auto q = *static_cast<const Quaternion*>(src);
      return Json::array({q.x, q.y, q.z, q.w});
    }
    case FieldKind::Enum: return t.enumGet(src);
    // A reference is written as null whatever it points at, so reading the text back clears that
    // field.
    case FieldKind::Ref: return nullptr;
    case FieldKind::Struct: {
      Json o = Json::object();
      // The accessor takes a mutable pointer, hence the const_cast; the value is only read through
      // it.
      for (const auto& f : t.structInfo().fields) o[f.name] = WriteFieldValue(*f.type, f.access(const_cast<void*>(src)));
      return o;
    }
    case FieldKind::List: {
      Json a = Json::array();
      const size_t n = t.listSize(src);
      for (size_t i = 0; i < n; ++i) a.push_back(WriteFieldValue(*t.element, t.listAt(const_cast<void*>(src), i)));
      return a;
    }
  }
  return nullptr;
}

// No `why` is passed, so the caller learns only that the read failed, not the reason.
bool ReadTextFile(const std::string& path, std::string& out) { return ReadFileBounded(path, out, kMaxJsonBytes); }

bool ParseJson(std::string_view text, Json& out, std::string_view what) { return ParseJsonBounded(text, out, what); }

}  // namespace engine
