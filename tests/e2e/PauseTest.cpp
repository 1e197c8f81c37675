// A run interrupted by the system: the window loses its focus, is minimized or hidden
// (a browser tab), or the phone sends the game to the background. The events go through SDL's own queue into
// the application's event pump, as a window's do. While away nothing of the run moves
// and the sound is held; back, the run waits frozen under a "Tap to continue" card,
// and after the tap and a 3-2-1 count it carries on from the same state, its first
// frame one ordinary frame long however long the game was away. Outside a run the
// game simply comes back.
#include <SDL2/SDL.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/ui/TextBase.h"
#include "game/menus/PauseCard.h"

namespace phonerun_test {
namespace {

struct Interruption {
  const char* name;
  Uint32 awayType;
  Uint8 awayWindowEvent;
  Uint32 backType;
  Uint8 backWindowEvent;
};

const Interruption kInterruptions[] = {
    {"Focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED},
    {"Minimize", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
    {"Background", SDL_APP_WILLENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0},
    {"HiddenTab", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN},
};

// What a frame of the run can change.
struct RunState {
  float time, unscaledTime;
  engine::Vector3 phone, destination, velocity;
  Tovrin::States state;
  size_t obstacles;
  bool operator==(const RunState&) const = default;
};
void PrintTo(const RunState& s, std::ostream* os) {
  *os << "t " << s.time << " real " << s.unscaledTime << " phone (" << s.phone.x << ", " << s.phone.z << ") to "
      << s.destination.x << " v (" << s.velocity.x << ", " << s.velocity.z << ") state "
      << static_cast<int>(s.state) << " obstacles " << s.obstacles;
}

class PauseTest : public WindowRunTest {
 protected:
  // Queues one SDL event (a window event when `windowEvent` is set) and pumps.
  void Send(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    app->PumpEvents();
  }
  // A finger above world x on the phone's row.
  void Finger(Uint32 type, float worldX) { FingerAt(type, ScreenAbove(worldX)); }

  // A tap of a finger at a point of the window given in its 0..1 coordinates.
  void TapWindow(float x = 0.5f, float y = 0.5f) {
    const engine::Vector2 at(x * static_cast<float>(engine::Screen::width()),
                             (1.0f - y) * static_cast<float>(engine::Screen::height()));
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      FingerAt(type, at, 6);
      Frame();
    }
  }
  Tovrin::PauseCard* card() {
    std::vector<Tovrin::PauseCard*> found;
    engine->activeScene().FindObjectsOfType(found);
    return found.empty() ? nullptr : found[0];
  }
  bool CardShown() { return card() && card()->card && card()->card->activeInHierarchy(); }

  RunState Snapshot() {
    size_t live = 0;
    for (const auto& o : map()->obstacles) live += o && o->activeInHierarchy();
    return {engine::Time::time(),  engine::Time::unscaledTime(), phone(), character()->destination,
            character()->rb ? character()->rb->velocity() : engine::Vector3(0), state(), live};
  }

  void StartRun() {
    Boot();
    Play();
  }
};

class InterruptionTest : public PauseTest, public ::testing::WithParamInterface<Interruption> {};

TEST_P(InterruptionTest, AwayNothingMovesAndBackTheRunGoesOnByOneFrame) {
  const Interruption& c = GetParam();
  {
    StartRun();
    // A finger steering the phone to the right, still down when the game goes away.
    Finger(SDL_FINGERDOWN, phone().x);
    for (int i = 0; i < 60; ++i) {
      Finger(SDL_FINGERMOTION, 1.5f);
      Frame();
    }
    ASSERT_EQ(state(), Tovrin::States::Playing);
    ASSERT_GT(character()->destination.x, 0.5f) << "the finger steers";
    const size_t soundsBefore = device().plays().size();

    Send(c.awayType, c.awayWindowEvent);
    EXPECT_TRUE(engine->paused());
    EXPECT_TRUE(device().devicePaused()) << "the sound is held while away";
    const RunState away = Snapshot();
    // Long frames while away, and the finger dragged the other way across the window.
    for (int i = 0; i < 120; ++i) {
      Finger(SDL_FINGERMOTION, -2.5f);
      Frame(0.5f);
    }
    EXPECT_EQ(Snapshot(), away) << "nothing of the run changed while away";
    EXPECT_EQ(device().plays().size(), soundsBefore);

    Send(c.backType, c.backWindowEvent);
    EXPECT_FALSE(engine->paused());
    EXPECT_FALSE(device().devicePaused());
    ASSERT_TRUE(CardShown()) << "back in a run, the card holds it";
    Frame(45.0f);  // the loop measured the whole time away as one frame
    EXPECT_FLOAT_EQ(engine::Time::unscaledTime(), away.unscaledTime + 1.0f / 60.0f);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(Snapshot().time, away.time) << "nothing moves until the tap";
    EXPECT_EQ(Snapshot().phone, away.phone);
    TapWindow();
    EXPECT_TRUE(card()->isCounting());
    EXPECT_EQ(card()->tCount->text, "3");
    // The count runs in real time; the road starts again at its end.
    while (card()->isCounting()) {
      EXPECT_EQ(engine::Time::time(), away.time);
      Frame();
    }
    EXPECT_FALSE(CardShown());
    const float resumed = engine::Time::time();
    Frame();
    EXPECT_FLOAT_EQ(engine::Time::time(), resumed + 1.0f / 60.0f);
    EXPECT_EQ(state(), Tovrin::States::Playing);
    // The finger held when the game went away was cancelled: its later moves steer nothing.
    const float destination = character()->destination.x;
    for (int i = 0; i < 10; ++i) {
      Finger(SDL_FINGERMOTION, -2.5f);
      Frame();
    }
    EXPECT_FLOAT_EQ(character()->destination.x, destination);
    // A fresh touch steers again.
    Finger(SDL_FINGERUP, -2.5f);
    Finger(SDL_FINGERDOWN, phone().x);
    for (int i = 0; i < 10; ++i) {
      Finger(SDL_FINGERMOTION, -1.0f);
      Frame();
    }
    EXPECT_LT(character()->destination.x, destination);
    Finger(SDL_FINGERUP, -1.0f);
    Frame();
  }
}

// A phone's background comes with a lost focus and a minimized window: the game
// stays away until every one of them is undone, in whatever order they come back.
INSTANTIATE_TEST_SUITE_P(Interruptions, InterruptionTest, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseTest, TheGameComesBackOnlyWhenNothingKeepsItAway) {
  Boot();  // on the home menu: no card to tap, the game simply comes back
  Frame();
  Send(SDL_APP_WILLENTERBACKGROUND);
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  const float t = engine::Time::time();
  Send(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_TRUE(engine->paused()) << "still minimized and unfocused";
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(engine->paused()) << "still minimized";
  Frame(3.0f);
  EXPECT_EQ(engine::Time::time(), t);
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(engine->paused());
  Frame(3.0f);
  EXPECT_FLOAT_EQ(engine::Time::time(), t + 1.0f / 60.0f);
  Frame(0.02f);  // later frames keep their measured length
  EXPECT_FLOAT_EQ(engine::Time::time(), t + 1.0f / 60.0f + 0.02f);
  // A window restored from maximized was never away: it resumes nothing on its own.
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(engine->paused());
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(engine->paused());
  EXPECT_FALSE(CardShown());
}

TEST_F(PauseTest, TheCardHoldsARunUntilItsTapAndNothingElse) {
  StartRun();
  Frame();
  const float scale = engine::Time::timeScale();
  Send(SDL_APP_WILLENTERBACKGROUND);
  Send(SDL_APP_DIDENTERFOREGROUND);
  ASSERT_TRUE(CardShown());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  for (int i = 0; i < 10; ++i) Frame();  // the card in sight before the thumb lands
  // Away again in the middle of the count: the card asks for a tap once more.
  TapWindow();
  ASSERT_TRUE(card()->isCounting());
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(card()->tCount->text, "2");
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(card()->isCounting());
  EXPECT_TRUE(card()->prompt->activeInHierarchy());
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_TRUE(CardShown()) << "only a tap lets the run go";
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  TapWindow();
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_FALSE(CardShown());
  EXPECT_EQ(engine::Time::timeScale(), scale);

  // The phone's back key under the card abandons the run as it always does, and
  // leaves no frozen clock behind on the home menu.
  Send(SDL_APP_WILLENTERBACKGROUND);
  Send(SDL_APP_DIDENTERFOREGROUND);
  ASSERT_TRUE(CardShown());
  engine::Input::Get().PushBackButton();
  Frame();
  EXPECT_EQ(state(), Tovrin::States::Home);
  EXPECT_FALSE(CardShown());
  EXPECT_EQ(engine::Time::timeScale(), scale);

  // Lost: back on the lose menu, nothing to hold.
  Play();
  game()->Lose();
  Frame();
  Send(SDL_APP_WILLENTERBACKGROUND);
  Send(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(CardShown());
  EXPECT_EQ(engine::Time::timeScale(), scale);
}

}  // namespace
}  // namespace phonerun_test
