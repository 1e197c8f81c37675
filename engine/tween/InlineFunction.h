// A move-only callable with a small inline buffer, for tween callbacks: a lambda
// that captures up to four pointers' worth lives inside the tween and costs no
// heap allocation; bigger ones fall back to the heap.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig, size_t N = 32>
class InlineFunction;

template <class R, class... A, size_t N>
class InlineFunction<R(A...), N> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  InlineFunction(F&& f) {  // NOLINT: implicit, like std::function
    Assign(std::forward<F>(f));
  }
  InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }
  R operator()(A... a) const { return _ops->invoke(const_cast<void*>(Ptr()), std::forward<A>(a)...); }

  void Reset() {
    if (_ops) {
      _ops->destroy(Ptr());
      _ops = nullptr;
    }
  }
  // Whether a callable of type F is held without a heap allocation.
  template <class F>
  static constexpr bool FitsInline() {
    return sizeof(F) <= N && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;
  }

 private:
  struct Ops {
    R (*invoke)(void*, A&&...);
    void (*move)(void* from, void* to);  // move-constructs into `to`, destroys `from`
    void (*destroy)(void*);
  };

  template <class F>
  void Assign(F&& f) {
    using D = std::decay_t<F>;
    if constexpr (FitsInline<D>()) {
      static constexpr Ops ops{
          [](void* p, A&&... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); },
          [](void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
          },
          [](void* p) { static_cast<D*>(p)->~D(); }};
      ::new (static_cast<void*>(_buf)) D(std::forward<F>(f));
      _ops = &ops;
    } else {
      static constexpr Ops ops{
          [](void* p, A&&... a) -> R { return (**static_cast<D**>(p))(std::forward<A>(a)...); },
          [](void* from, void* to) { *static_cast<D**>(to) = *static_cast<D**>(from); },
          [](void* p) { delete *static_cast<D**>(p); }};
      *reinterpret_cast<D**>(_buf) = new D(std::forward<F>(f));
      _ops = &ops;
    }
  }
  void MoveFrom(InlineFunction& o) {
    if (!o._ops) return;
    o._ops->move(o.Ptr(), Ptr());
    _ops = o._ops;
    o._ops = nullptr;
  }
  void* Ptr() { return static_cast<void*>(_buf); }
  const void* Ptr() const { return static_cast<const void*>(_buf); }

  alignas(std::max_align_t) unsigned char _buf[N < sizeof(void*) ? sizeof(void*) : N];
  const Ops* _ops = nullptr;
};

}  // namespace engine
