// The application loop without a display: headless frames, and focus loss pausing
// the game's clock (and resuming it) as a phone app does in the background.
#include <SDL2/SDL.h>

#include "EngineFixture.h"
#include "ScratchPrefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class Pausable : public MonoBehaviour {
  PR_OBJECT_INLINE(Pausable, MonoBehaviour)
  int updates = 0;
  int pauses = 0, resumes = 0;
  void Update() override { ++updates; }
  void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

class ApplicationTest : public phonerun_test::EngineTest {
 protected:
  phonerun_test::ScratchPrefs prefs;
};

TEST_F(ApplicationTest, HeadlessRunsFixedFramesWithoutWindowOrGL) {
  Ref<Pausable> p = MakeWith<Pausable>();
  Application app(*engine);
  AppOptions o;
  o.mode = AppMode::Headless;
  o.frames = 30;
  EXPECT_EQ(app.Run(o), 0);
  EXPECT_EQ(app.stats().frames, 30);
  EXPECT_EQ(p, nullptr);  // the run ends with the engine's shutdown
  EXPECT_NEAR(Time::time(), 0.5f, 1e-3f);
  EXPECT_FALSE(engine->GetService<RenderSystem>().hasDevice());
  EXPECT_TRUE(engine->isQuitting());
}

TEST_F(ApplicationTest, FocusLossPausesTheClockAndFocusBackResumesIt) {
  auto* p = MakeWith<Pausable>();
  Application app(*engine);
  StepFrames(3);
  PlayerPrefs::SetInt("level", 4);

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  app.HandleEvent(e);
  EXPECT_TRUE(engine->paused());
  EXPECT_EQ(p->pauses, 1);
  const float t = Time::time();
  const int updates = p->updates;
  StepFrames(10);
  EXPECT_EQ(Time::time(), t);
  EXPECT_EQ(p->updates, updates);
  EXPECT_TRUE(prefs.Reopen());  // what was written is in the file
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);

  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  app.HandleEvent(e);
  EXPECT_FALSE(engine->paused());
  EXPECT_EQ(p->resumes, 1);
  Step();
  EXPECT_GT(Time::time(), t);

  // Backgrounding on a phone is the same pause; a second loss changes nothing.
  e = {};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  app.HandleEvent(e);
  app.HandleEvent(e);
  EXPECT_EQ(p->pauses, 2);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  app.HandleEvent(e);
  EXPECT_EQ(p->resumes, 2);
}

// A browser tab going to the background hides the page's window: the same pause as
// a phone app's, and showing it again resumes.
TEST_F(ApplicationTest, EveryWayOfLeavingTheWindowPausesAndComingBackResumes) {
  struct Case {
    Uint8 away, back;
  };
  const Case cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                        {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
                        {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
  auto* p = MakeWith<Pausable>();
  Application app(*engine);
  StepFrames(2);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = c.away;
    app.HandleEvent(e);
    EXPECT_TRUE(engine->paused());
    EXPECT_FALSE(app.focused());
    EXPECT_EQ(p->pauses, n + 1);
    e.window.event = c.back;
    app.HandleEvent(e);
    EXPECT_FALSE(engine->paused());
    EXPECT_EQ(p->resumes, n + 1);
    ++n;
  }
  // Shown while already in front (a window's first showing) changes nothing.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SHOWN;
  app.HandleEvent(e);
  EXPECT_EQ(p->resumes, n);
}

}  // namespace
