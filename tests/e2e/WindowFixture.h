// Whole runs through the window's own path: SDL's event queue pumped by the
// application and frames stepped by it, as the game's main loop does.
#pragma once
#include <SDL2/SDL.h>

#include <memory>

#include "RunFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace phonerun_test {

class WindowRunTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    app = std::make_unique<engine::Application>(*engine);
  }
  void TearDown() override {
    app.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    RunTest::TearDown();
  }

  // Queues a finger event at a window point (pixels, origin bottom-left), in the
  // window's 0..1 coordinates as SDL gives them.
  void FingerAt(Uint32 type, engine::Vector2 at, int finger = 5) {
    SDL_Event e;
    engine::Input::MakeFingerEvent(e, type, finger, at);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // One frame of the application loop: its events, then a frame measured as `dt`.
  void Frame(float dt = 1.0f / 60.0f) {
    app->PumpEvents();
    app->StepFrame(dt);
  }

  std::unique_ptr<engine::Application> app;
};

}  // namespace phonerun_test
