/*
 * Keeps the name-to-type table that registration fills and lookups read, and copies declared
 * fields between objects of one class. CopyFields hands each field, base classes first, to
 * CopyFieldValue, which recurses through lists and structs down to handles, which pass through
 * remap, and plain values, which are assigned.
 */
#include "engine/core/Reflect.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on first call, because registrars in other source files may run before this file's own
// statics are set up.
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
  static std::map<std::string, TypeInfo*, std::less<>> r;
  return r;
}
}  // namespace

const TypeInfo& Object::StaticType() {
  static TypeInfo* t = [] {
    auto* ti = new TypeInfo();
    ti->name = "Object";
    return ti;
  }();
  return *t;
}

const FieldDesc* TypeInfo::FindField(std::string_view n) const {
  // Nearest class first, so a derived field hides a base field of the same name.
  for (const TypeInfo* p = this; p; p = p->base)
    for (const auto& d : p->fields)
      if (d.name == n) return &d;
  return nullptr;
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

void TypeInfo::Register(TypeInfo* t) { detail::RegisterType(t); }

std::vector<const TypeInfo*> TypeInfo::All() {
  std::vector<const TypeInfo*> v;
  for (auto& [k, t] : Registry()) v.push_back(t);
  return v;
}

namespace detail {
std::string ShortTypeName(const char* q) {
  std::string s(q);
  // Template arguments keep their own colons.
  const size_t lt = s.find('<');
  // Searching back from the first '<' turns a::List<b::Item> into List<b::Item>.
  const size_t pos = s.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  return pos == std::string::npos ? s : s.substr(pos + 2);
}

void RegisterType(TypeInfo* t) {
  auto& r = Registry();
  // The first type under a name stays; a different second one is only logged, and Find does not
  // return it.
  auto [it, inserted] = r.emplace(t->name, t);
  if (!inserted && it->second != t) Debug::LogError("[Reflect] two classes registered as " + t->name);
}
}  // namespace detail

void CopyFieldValue(const FieldType& type, void* dst, const void* src,
                    const std::function<const Object*(const Object*)>& remap) {
  switch (type.kind) {
    case FieldKind::Ref: {
      const auto* s = static_cast<const RefBase*>(src);
      auto* d = static_cast<RefBase*>(dst);
      // A handle whose object is gone reaches remap as null, so remap must accept null.
      d->Set(remap ? remap(s->GetObject()) : s->GetObject());
      break;
    }
    case FieldKind::List: {
      const size_t n = type.listSize(src);
      type.listResize(dst, n);
      for (size_t i = 0; i < n; ++i)
        CopyFieldValue(*type.element, type.listAt(dst, i), type.listAt(const_cast<void*>(src), i), remap);
      break;
    }
    case FieldKind::Struct: {
      for (const auto& f : type.structInfo().fields)
        CopyFieldValue(*f.type, f.access(dst), f.access(const_cast<void*>(src)), remap);
      break;
    }
    default:
      type.copy(dst, src);
  }
}

void CopyFields(const TypeInfo& type, Object* dst, const Object* src,
                const std::function<const Object*(const Object*)>& remap) {
  // Both pointers must become void* from Object*, because the accessors of Object classes cast
  // back to exactly that type.
  type.ForEachField([&](const FieldDesc& f) {
    CopyFieldValue(*f.type, f.access(static_cast<void*>(dst)), f.access(static_cast<void*>(const_cast<Object*>(src))), remap);
  });
}

}  // namespace engine
