// Base of everything the engine can point at (scene objects, components, assets) and
// `Ref<T>`, the non-owning handle that tests false once its object is gone. Every
// object takes a slot in one table; a handle keeps the slot and its generation, so
// making, copying and testing a handle never allocates.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class TypeInfo;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  // Unique for the life of the process: the slot with its generation. A slot whose
  // generation would wrap is retired, so no later object ever answers the same id.
  uint64_t GetInstanceID() const { return (static_cast<uint64_t>(_gen) << 32) | _slot; }
  virtual const TypeInfo& GetType() const = 0;
  static const TypeInfo& StaticType();

  // Destroys at the end of the current frame (or after `delay` seconds of game time).
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroys at once. Tools and tests only.
  static void DestroyImmediate(Object* obj);

 private:
  friend class RefBase;
  friend struct ObjectTable;
  uint32_t _slot;
  uint32_t _gen;
};

struct ObjectTable {
  struct Entry {
    Object* ptr;
    uint32_t gen;
  };
  static std::vector<Entry>& Entries();
  static bool Alive(const Object* p, uint32_t slot, uint32_t gen) {
    if (!p) return false;
    const auto& e = Entries();
    return slot < e.size() && e[slot].gen == gen && e[slot].ptr == p;
  }
};

// Untyped handle; the field reflection copies and remaps these without knowing T.
class RefBase {
 public:
  RefBase() = default;
  RefBase(const Object* o) { Set(o); }  // NOLINT: implicit, like the engine's references
  Object* GetObject() const { return ObjectTable::Alive(_ptr, _slot, _gen) ? _ptr : nullptr; }
  void Set(const Object* o) {
    _ptr = const_cast<Object*>(o);
    _slot = o ? o->_slot : 0;
    _gen = o ? o->_gen : 0;
  }
  explicit operator bool() const { return GetObject() != nullptr; }
  // The object it was set to, alive or not (for identity comparisons only).
  const Object* raw() const { return _ptr; }

 protected:
  Object* _ptr = nullptr;
  uint32_t _slot = 0;
  uint32_t _gen = 0;
};

template <class T>
class Ref : public RefBase {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(ToObject(p)) {}  // NOLINT
  Ref(const T* p) : RefBase(ToObject(const_cast<T*>(p))) {}  // NOLINT
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& o) : RefBase(ToObject(static_cast<T*>(o.get()))) {}  // NOLINT

  T* get() const {
    Object* o = GetObject();
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }  // NOLINT
  explicit operator bool() const { return get() != nullptr; }

  template <class U>
  U* As() const {
    return dynamic_cast<U*>(get());
  }

  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  static Object* ToObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<Object*>(p);
    else return p;
  }
};

}  // namespace engine
