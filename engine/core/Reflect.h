// Field reflection: each class names its serialised fields once, in
// `static void DeclareFields(FieldBuilder<Self>& f)`, and registers itself by name
// with PR_REGISTER in its .cpp. That one declaration drives template loading
// (engine/resources), cloning on Instantiate (references inside the cloned tree are
// remapped to the clone) and the validator.
//
//   class Obstacles : public TRBehaviour {
//     PR_OBJECT(Obstacles, TRBehaviour)
//     bool isDestructible = true;
//     Ref<GameObject> fxDestroy;
//     static void DeclareFields(engine::FieldBuilder<Obstacles>& f) {
//       f.Field("isDestructible", &Obstacles::isDestructible).Field("fxDestroy", &Obstacles::fxDestroy);
//     }
//   };
//   PR_REGISTER(Obstacles)   // in Obstacles.cpp
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class MonoBehaviour;

enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Vector4, Color, Quaternion, Enum, Ref, Struct, List };

struct FieldType;
struct FieldDesc;

struct StructInfo {
  std::string name;
  std::vector<FieldDesc> fields;
};

// Names for an enum's values in authored files; specialise to allow names
// besides plain integers:
//   template <> struct EnumNames<Difficulty> { static constexpr const char* names[] = {"Easy", "Normal", "Hard"}; };
template <class E>
struct EnumNames {};
// Flag enums (values OR-ed together) give the bits a value may hold instead:
//   template <> struct EnumFlags<RigidbodyConstraints> { static constexpr int mask = 126; };
template <class E>
struct EnumFlags {};

struct FieldType {
  FieldKind kind;
  const char* cppName = "";
  void (*copy)(void* dst, const void* src) = nullptr;
  // Ref: the type the handle may point at (lazy, so two classes may refer to each other).
  const class TypeInfo& (*refType)() = nullptr;
  // Struct
  const StructInfo& (*structInfo)() = nullptr;
  // Enum
  int (*enumGet)(const void*) = nullptr;
  void (*enumSet)(void*, int) = nullptr;
  const char* const* enumNames = nullptr;
  int enumCount = 0;
  int enumFlagMask = 0;  // a flag enum: the bits it may hold (and no names)
  // List
  const FieldType* element = nullptr;
  size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, size_t) = nullptr;
  void* (*listAt)(void*, size_t) = nullptr;
};

struct FieldDesc {
  std::string name;
  const FieldType* type = nullptr;
  // Address of the field in an instance: components pass their Object*, structs their own address.
  std::function<void*(void*)> access;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  Object* (*factory)() = nullptr;  // null for abstract types
  // The C++ class this describes, and which frame hooks (FixedUpdate 1, Update 2,
  // LateUpdate 4) it or a base below the behaviour base overrides: decided once here,
  // so a behaviour without an Update costs nothing per frame, and an override that
  // calls its base keeps running.
  const std::type_info* cppType = nullptr;
  uint8_t frameHooks = 7;
  std::vector<FieldDesc> fields;   // this class's own fields; see ForEachField

  bool IsA(const TypeInfo& t) const {
    for (const TypeInfo* p = this; p; p = p->base)
      if (p == &t) return true;
    return false;
  }
  // Base class fields first.
  template <class F>
  void ForEachField(F&& f) const {
    if (base) base->ForEachField(f);
    for (const auto& d : fields) f(d);
  }
  const FieldDesc* FindField(std::string_view n) const;

  static const TypeInfo* Find(std::string_view name);
  static void Register(TypeInfo* t);
  static std::vector<const TypeInfo*> All();
};

template <class T>
const FieldType* FieldTypeOf();

template <class C>
class FieldBuilder {
 public:
  explicit FieldBuilder(std::vector<FieldDesc>& out) : _out(out) {}
  template <class T>
  FieldBuilder& Field(const char* fieldName, T C::*member) {
    FieldDesc d;
    d.name = fieldName;
    d.type = FieldTypeOf<T>();
    if constexpr (std::is_base_of_v<Object, C>) {
      d.access = [member](void* self) -> void* { return &(static_cast<C*>(static_cast<Object*>(self))->*member); };
    } else {
      d.access = [member](void* self) -> void* { return &(static_cast<C*>(self)->*member); };
    }
    _out.push_back(std::move(d));
    return *this;
  }

 private:
  std::vector<FieldDesc>& _out;
};

namespace detail {

template <class C>
concept OwnDeclareFields = requires(FieldBuilder<C>& b) { static_cast<void (*)(FieldBuilder<C>&)>(&C::DeclareFields); };

template <class T>
void CopyValue(void* d, const void* s) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Elem = T;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Elem = T;
};

template <class E>
concept HasEnumNames = requires { EnumNames<E>::names; };
template <class E>
concept HasEnumFlags = requires { EnumFlags<E>::mask; };

template <class S>
const StructInfo& StructInfoOf() {
  static const StructInfo info = [] {
    StructInfo i;
    i.name = typeid(S).name();
    FieldBuilder<S> b(i.fields);
    S::DeclareFields(b);
    return i;
  }();
  return info;
}

std::string ShortTypeName(const char* qualified);
void RegisterType(TypeInfo* t);

// Which frame hooks a behaviour class overrides: a hook's member pointer names the
// behaviour base itself exactly when no class on the way down overrides it.
template <class F, class U, class L>
constexpr uint8_t FrameHookMask(void (F::*)(), void (U::*)(), void (L::*)()) {
  return static_cast<uint8_t>((std::is_same_v<F, MonoBehaviour> ? 0 : 1) | (std::is_same_v<U, MonoBehaviour> ? 0 : 2) |
                              (std::is_same_v<L, MonoBehaviour> ? 0 : 4));
}

template <class C>
TypeInfo* MakeType(const char* qualifiedName, const TypeInfo* base) {
  auto* t = new TypeInfo();  // lives for the program, like the class itself
  t->name = ShortTypeName(qualifiedName);
  t->base = base;
  t->cppType = &typeid(C);
  if constexpr (requires { C::PrFrameHooks_(); }) t->frameHooks = C::PrFrameHooks_();
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
    t->factory = []() -> Object* { return new C(); };
  }
  return t;
}

template <class C>
void FillFields(TypeInfo* t) {
  if constexpr (OwnDeclareFields<C>) {
    FieldBuilder<C> b(t->fields);
    C::DeclareFields(b);
  }
}

template <class C>
struct Registrar {
  Registrar() { (void)C::StaticType(); }
};

}  // namespace detail

template <class T>
const FieldType* FieldTypeOf() {
  static const FieldType ft = [] {
    FieldType f{};
    f.cppName = typeid(T).name();
    f.copy = &detail::CopyValue<T>;
    if constexpr (std::is_same_v<T, bool>) f.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>) f.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>) f.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, std::string>) f.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, Vector2>) f.kind = FieldKind::Vector2;
    else if constexpr (std::is_same_v<T, Vector3>) f.kind = FieldKind::Vector3;
    else if constexpr (std::is_same_v<T, Vector4>) f.kind = FieldKind::Vector4;
    else if constexpr (std::is_same_v<T, Color>) f.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<T, Quaternion>) f.kind = FieldKind::Quaternion;
    else if constexpr (std::is_enum_v<T>) {
      // Files name enum values, or give their index, and both are checked against
      // these names: an enum without them could take any integer from a file.
      static_assert(detail::HasEnumNames<T> || detail::HasEnumFlags<T>,
                    "an enum field needs engine::EnumNames<E> with a name for each value (or EnumFlags<E>)");
      f.kind = FieldKind::Enum;
      f.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
      f.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
      if constexpr (detail::HasEnumFlags<T>) {
        f.enumFlagMask = EnumFlags<T>::mask;
      } else {
        f.enumNames = EnumNames<T>::names;
        f.enumCount = static_cast<int>(std::size(EnumNames<T>::names));
      }
    } else if constexpr (detail::IsRef<T>::value) {
      f.kind = FieldKind::Ref;
      f.refType = &detail::IsRef<T>::Elem::StaticType;
    } else if constexpr (detail::IsVector<T>::value) {
      using E = typename detail::IsVector<T>::Elem;
      f.kind = FieldKind::List;
      f.copy = nullptr;  // element by element, so references inside are remapped
      f.element = FieldTypeOf<E>();
      f.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
      f.listResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
      f.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else {
      static_assert(requires(FieldBuilder<T>& b) { T::DeclareFields(b); },
                    "field type must be a value, Ref<T>, std::vector<T>, enum or a struct with DeclareFields");
      f.kind = FieldKind::Struct;
      f.structInfo = &detail::StructInfoOf<T>;
    }
    return f;
  }();
  return &ft;
}

// Copies every declared field of `type` from src to dst (both the same class), passing
// each reference through `remap` (which returns the object to point at).
void CopyFields(const TypeInfo& type, Object* dst, const Object* src, const std::function<const Object*(const Object*)>& remap);
void CopyFieldValue(const FieldType& type, void* dst, const void* src, const std::function<const Object*(const Object*)>& remap);

}  // namespace engine

#define PR_OBJECT_BODY_(Class, Base)                                                              \
 public:                                                                                          \
  using Super [[maybe_unused]] = Base;                                                            \
  /* The class that declared itself: a subclass that does not is told apart by it. */          \
  using PrSelf_ [[maybe_unused]] = Class;                                                         \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }                     \
  /* Named inside the class so that protected and private overrides are seen too; */          \
  /* the generic lambda keeps the names unchecked for classes without frame hooks. */          \
  static constexpr uint8_t PrFrameHooks_() {                                                      \
    return [](auto* self) -> uint8_t {                                                            \
      using C = std::remove_pointer_t<decltype(self)>;                                            \
      if constexpr (requires { &C::FixedUpdate; &C::Update; &C::LateUpdate; })                     \
        return ::engine::detail::FrameHookMask(&C::FixedUpdate, &C::Update, &C::LateUpdate);       \
      else                                                                                        \
        return 7; /* cannot tell: every hook, as for an unregistered class */                 \
    }(static_cast<Class*>(nullptr));                                                              \
  }

// In the class body of a registered class (registered by PR_REGISTER in its .cpp).
#define PR_OBJECT(Class, Base)                 \
  PR_OBJECT_BODY_(Class, Base)                 \
  static const ::engine::TypeInfo& StaticType(); \
                                               \
 public:

// In the class body of a class template or a base that is never loaded by name.
#define PR_OBJECT_INLINE(Class, Base)                                                      \
  PR_OBJECT_BODY_(Class, Base)                                                             \
  static const ::engine::TypeInfo& StaticType() {                                          \
    static ::engine::TypeInfo* t = [] {                                                    \
      auto* ti = ::engine::detail::MakeType<Class>(#Class, &Base::StaticType());           \
      ::engine::detail::FillFields<Class>(ti);                                             \
      return ti;                                                                           \
    }();                                                                                   \
    return *t;                                                                             \
  }                                                                                        \
                                                                                           \
 public:

#define PR_CONCAT_INNER_(a, b) a##b
#define PR_CONCAT_(a, b) PR_CONCAT_INNER_(a, b)

// In the .cpp of a class declared with PR_OBJECT: registers it by its short name.
#define PR_REGISTER(Class)                                                             \
  const ::engine::TypeInfo& Class::StaticType() {                                      \
    static ::engine::TypeInfo* t = [] {                                                \
      auto* ti = ::engine::detail::MakeType<Class>(#Class, &Class::Super::StaticType()); \
      ::engine::detail::RegisterType(ti);                                              \
      ::engine::detail::FillFields<Class>(ti);                                         \
      return ti;                                                                       \
    }();                                                                               \
    return *t;                                                                         \
  }                                                                                    \
  static const ::engine::detail::Registrar<Class> PR_CONCAT_(pr_registrar_, __COUNTER__);
