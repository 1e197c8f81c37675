#include "engine/resources/Json.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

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

[[noreturn]] void Wrong(const FieldType& t, const std::string& ptr) {
  throw JsonLoadError(ptr, "expected " + KindName(t.kind));
}

float Num(const Json& j, const FieldType& t, const std::string& ptr) {
  if (!j.is_number()) Wrong(t, ptr);
  return j.get<float>();
}

template <int N>
glm::vec<N, float> Vec(const Json& j, const FieldType& t, const std::string& ptr) {
  if (!j.is_array() || j.size() != N) Wrong(t, ptr);
  glm::vec<N, float> v;
  for (int i = 0; i < N; ++i) v[i] = Num(j[static_cast<size_t>(i)], t, ptr + "/" + std::to_string(i));
  return v;
}

bool ParseHexColor(std::string_view s, Color& c) {
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    unsigned x = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char ch = s[i * 2 + k];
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

void ReadFieldValue(const FieldType& t, const Json& j, void* dst, const std::string& ptr, const RefResolver& refs) {
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) Wrong(t, ptr);
      *static_cast<bool*>(dst) = j.get<bool>();
      return;
    case FieldKind::Int:
      if (j.is_number_integer()) *static_cast<int*>(dst) = j.get<int>();
      else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int>(j.get<double>())))
        *static_cast<int*>(dst) = static_cast<int>(j.get<double>());
      else Wrong(t, ptr);
      return;
    case FieldKind::Float: *static_cast<float*>(dst) = Num(j, t, ptr); return;
    case FieldKind::String:
      if (!j.is_string()) Wrong(t, ptr);
      *static_cast<std::string*>(dst) = j.get<std::string>();
      return;
    case FieldKind::Vector2: *static_cast<Vector2*>(dst) = Vec<2>(j, t, ptr); return;
    case FieldKind::Vector3: *static_cast<Vector3*>(dst) = Vec<3>(j, t, ptr); return;
    case FieldKind::Vector4: *static_cast<Vector4*>(dst) = Vec<4>(j, t, ptr); return;
    case FieldKind::Color: {
      Color c;
      if (j.is_string()) {
        if (!ParseHexColor(j.get<std::string>(), c)) Wrong(t, ptr);
      } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c.r = Num(j[0], t, ptr + "/0");
        c.g = Num(j[1], t, ptr + "/1");
        c.b = Num(j[2], t, ptr + "/2");
        c.a = j.size() == 4 ? Num(j[3], t, ptr + "/3") : 1.0f;
      } else {
        Wrong(t, ptr);
      }
      *static_cast<Color*>(dst) = c;
      return;
    }
    case FieldKind::Quaternion:
      if (j.is_array() && j.size() == 3) *static_cast<Quaternion*>(dst) = EulerToQuat(Vec<3>(j, t, ptr));
      else if (j.is_array() && j.size() == 4) {
        const Vector4 v = Vec<4>(j, t, ptr);
        *static_cast<Quaternion*>(dst) = glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
      } else Wrong(t, ptr);
      return;
    case FieldKind::Enum:
      if (j.is_number_integer()) {
        t.enumSet(dst, j.get<int>());
        return;
      }
      if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (int i = 0; i < t.enumCount; ++i)
          if (s == t.enumNames[i]) {
            t.enumSet(dst, i);
            return;
          }
        throw JsonLoadError(ptr, "unknown enum value \"" + s + "\"");
      }
      Wrong(t, ptr);
    case FieldKind::Ref: {
      auto* r = static_cast<RefBase*>(dst);
      if (j.is_null()) {
        r->Set(nullptr);
        return;
      }
      if (!j.is_string()) Wrong(t, ptr);
      if (!refs) throw JsonLoadError(ptr, "references cannot be read here");
      const Object* o = refs(j.get<std::string>(), t.refType(), ptr);
      r->Set(o);
      return;
    }
    case FieldKind::Struct:
      if (!j.is_object()) Wrong(t, ptr);
      for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldDesc* fd = nullptr;
        for (const auto& f : t.structInfo().fields)
          if (f.name == it.key()) fd = &f;
        if (!fd) throw JsonLoadError(ptr + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        ReadFieldValue(*fd->type, it.value(), fd->access(dst), ptr + "/" + it.key(), refs);
      }
      return;
    case FieldKind::List:
      if (!j.is_array()) Wrong(t, ptr);
      t.listResize(dst, j.size());
      for (size_t i = 0; i < j.size(); ++i)
        ReadFieldValue(*t.element, j[i], t.listAt(dst, i), ptr + "/" + std::to_string(i), refs);
      return;
  }
}

void ReadObjectFields(const TypeInfo& type, Object& obj, const Json& j, const std::string& ptr, const RefResolver& refs,
                      std::initializer_list<std::string_view> skip) {
  if (!j.is_object()) throw JsonLoadError(ptr, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool skipped = false;
    for (auto s : skip) skipped |= it.key() == s;
    if (skipped) continue;
    const FieldDesc* fd = type.FindField(it.key());
    if (!fd) throw JsonLoadError(ptr + "/" + it.key(), "unknown field \"" + it.key() + "\" of " + type.name);
    ReadFieldValue(*fd->type, it.value(), fd->access(static_cast<void*>(&obj)), ptr + "/" + it.key(), refs);
  }
}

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
    case FieldKind::Ref: return nullptr;
    case FieldKind::Struct: {
      Json o = Json::object();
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

bool ReadTextFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool ParseJson(std::string_view text, Json& out, std::string_view what) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::parse_error& e) {
    // The parser's message ends with the text it last read, which may be a secret
    // (a settings file's key): the log gets where and why, never the file's text.
    std::string why = e.what();
    if (const size_t cut = why.find("; last read:"); cut != std::string::npos) why.resize(cut);
    Debug::LogError(std::string("[Resources] ") + std::string(what) + ": bad JSON at byte " + std::to_string(e.byte) +
                    ": " + why);
    return false;
  }
}

}  // namespace engine
