// Functions that run once at application start-up, before the first scene loads
// (the game creates its service hub this way). Registered from static
// initialisers; run by the application loop (and by tests that start like the app).
//   PR_RUNTIME_INITIALIZE(CreateServiceHub) { ... }
#pragma once

namespace engine {

using RuntimeInitializer = void (*)();

class RuntimeInitialize {
 public:
  static void Register(RuntimeInitializer fn, const char* name);
  // Runs every registered initialiser in registration order.
  static void RunBeforeSceneLoad();
};

}  // namespace engine

#define PR_RUNTIME_INITIALIZE(fn)                                                              \
  static void fn();                                                                            \
  static const bool pr_runtime_init_##fn = (::engine::RuntimeInitialize::Register(&fn, #fn), true); \
  static void fn()
