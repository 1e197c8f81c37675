#include "UIFixture.h"

#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace phonerun_test {

class UIEvents : public UITest {
 protected:
  Button* MakeButton(Component* parent, Vector2 pos, Vector2 size, int* clicks, std::string_view name = "Button") {
    auto* img = MakeUI<Image>(parent, {0.5f, 0.5f}, size, pos, name);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(UIEvents, TopmostRaycastTargetGetsThePointer) {
  Canvas* low = MakeCanvas(0, 0, "Low");
  Canvas* high = MakeCanvas(0, 5, "High");
  Image* back = MakeUI<Image>(low, {0.5f, 0.5f}, {600, 600}, {0, 0}, "Back");
  Image* front = MakeUI<Image>(low, {0.5f, 0.5f}, {200, 200}, {0, 0}, "Front");  // later sibling: on top
  Image* child = MakeUI<Image>(back, {0.5f, 0.5f}, {100, 100}, {200, 0}, "BackChild");
  Image* over = MakeUI<Image>(high, {0.5f, 0.5f}, {50, 50}, {-250, 0}, "Over");  // higher sorting order
  Image* ghost = MakeUI<Image>(low, {0.5f, 0.5f}, {1000, 1000}, {0, 0}, "Ghost");
  ghost->raycastTarget = false;  // drawn on top of everything, never hit
  Step();
  const Vector2 mid{624, 1344};
  struct Case {
    Vector2 at;
    Graphic* want;
  } cases[] = {
      {mid, front},
      {mid + Vector2{200, 0}, child},
      {mid + Vector2{-150, 150}, back},
      {mid + Vector2{-250, 0}, over},
      {mid + Vector2{400, 0}, nullptr},
  };
  for (const auto& c : cases) {
    UIRaycastHit hit;
    const bool any = ui().eventSystem.RaycastTop(c.at, hit);
    EXPECT_EQ(any ? hit.graphic : nullptr, c.want) << c.at.x << "," << c.at.y;
  }
  // Rotated and scaled elements are hit in their own rect: a diamond covers its
  // centre but not the corners of its bounding box.
  Image* diamond = MakeUI<Image>(high, {0.5f, 0.5f}, {100, 100}, {0, -400}, "Diamond");
  diamond->transform()->SetLocalEulerAngles({0, 0, 45});
  diamond->transform()->SetLocalScale({2, 2, 1});
  Step();
  UIRaycastHit hit;
  EXPECT_TRUE(ui().eventSystem.RaycastTop(mid + Vector2{0, -400 + 130}, hit) && hit.graphic == diamond);
  EXPECT_FALSE(ui().eventSystem.RaycastTop(mid + Vector2{95, -400 + 95}, hit) && hit.graphic == diamond);

  // Hidden objects are not hit; what lies behind them is.
  front->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(ui().eventSystem.ObjectUnder(mid), back->gameObject());
}

TEST_F(UIEvents, CanvasGroupsBlockOrLetTapsThrough) {
  Canvas* canvas = MakeCanvas();
  int underClicks = 0, overClicks = 0;
  MakeButton(canvas, {0, 0}, {300, 300}, &underClicks, "Under");
  auto* overlay = MakeStretched(canvas, "Overlay");
  overlay->gameObject()->AddComponent<Image>();
  auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
  Button* inner = MakeButton(overlay, {0, 0}, {100, 100}, &overClicks, "Inner");
  Step();
  const Vector2 mid{624, 1344};
  struct Case {
    bool blocks, interactable;
    int wantUnder, wantOver;
  } cases[] = {
      {true, true, 0, 1},    // the overlay's own button takes it
      {true, false, 0, 0},   // blocks, but its buttons are off: nothing clicks
      {false, true, 1, 0},   // lets taps through to what lies behind
      {false, false, 1, 0},
  };
  for (const auto& c : cases) {
    group->blocksRaycasts = c.blocks;
    group->interactable = c.interactable;
    underClicks = overClicks = 0;
    Step();
    Tap(mid);
    EXPECT_EQ(underClicks, c.wantUnder) << "blocks " << c.blocks << " interactable " << c.interactable;
    EXPECT_EQ(overClicks, c.wantOver) << "blocks " << c.blocks << " interactable " << c.interactable;
    EXPECT_EQ(inner->IsInteractable(), c.interactable);
  }
  // A group that ignores its parents decides for itself.
  group->blocksRaycasts = true;
  group->interactable = false;
  auto* own = inner->gameObject()->AddComponent<CanvasGroup>();
  own->ignoreParentGroups = true;
  overClicks = 0;
  Tap(mid);
  EXPECT_EQ(overClicks, 1);
}

// A button asks every frame whether its groups let it be tapped, from the groups it
// found above it: a group added, switched, destroyed or above it after a move is heard
// on the next ask, and so are the groups' own settings.
TEST_F(UIEvents, AButtonHearsEveryChangeToTheGroupsAboveIt) {
  Canvas* canvas = MakeCanvas();
  auto* holder = MakeStretched(canvas, "Holder");
  auto* panel = MakeStretched(holder, "Panel");
  Button* b = MakeButton(panel, {0, 0}, {100, 100}, nullptr, "B");
  EXPECT_TRUE(b->IsInteractable());
  auto* above = holder->gameObject()->AddComponent<CanvasGroup>();
  above->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
  auto* own = b->gameObject()->AddComponent<CanvasGroup>();
  EXPECT_FALSE(b->IsInteractable());
  own->ignoreParentGroups = true;
  EXPECT_TRUE(b->IsInteractable());
  own->ignoreParentGroups = false;
  above->SetEnabled(false);
  EXPECT_TRUE(b->IsInteractable());
  above->SetEnabled(true);
  EXPECT_FALSE(b->IsInteractable());
  engine::Object::DestroyImmediate(above);
  EXPECT_TRUE(b->IsInteractable());
  auto* other = MakeStretched(canvas, "Other");
  other->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  panel->transform()->SetParent(other->transform(), false);
  EXPECT_FALSE(b->IsInteractable());
  panel->transform()->SetParent(holder->transform(), false);
  EXPECT_TRUE(b->IsInteractable());
  // More groups above than a button keeps: the top one still decides.
  engine::RectTransform* level = holder;
  for (int i = 0; i < 5; ++i) {
    level->gameObject()->AddComponent<CanvasGroup>();
    level = MakeStretched(level, "Level");
  }
  panel->transform()->SetParent(level->transform(), false);
  EXPECT_TRUE(b->IsInteractable());
  holder->gameObject()->GetComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
}

TEST_F(UIEvents, ClickVersusDrag) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton(canvas, {0, 0}, {400, 400}, &clicks);
  Step();
  auto& es = ui().eventSystem;
  const Vector2 mid{624, 1344};
  const float th = es.pixelDragThreshold();
  EXPECT_FLOAT_EQ(th, 0.1f * engine::Screen::dpi());  // the pan gesture's threshold
  struct Case {
    const char* what;
    Vector2 move, release;
    int want;
  } cases[] = {
      {"tap", {0, 0}, {0, 0}, 1},
      {"jitter under the threshold", {th * 0.5f, 0}, {th * 0.5f, 0}, 1},
      {"drag past the threshold and back", {th * 2, 0}, {0, 0}, 0},
      {"released off the button", {0, 0}, {0, 300}, 0},
  };
  for (const auto& c : cases) {
    clicks = 0;
    es.PointerDown(0, mid);
    EXPECT_TRUE(b->isPressed()) << c.what;
    es.PointerMove(0, mid + c.move);
    es.PointerMove(0, mid + c.release);
    es.PointerUp(0, mid + c.release);
    EXPECT_EQ(clicks, c.want) << c.what;
    EXPECT_FALSE(b->isPressed()) << c.what;
  }
  // A second finger tapping while the first one drags still clicks.
  clicks = 0;
  es.PointerDown(1, mid);
  es.PointerMove(1, mid + Vector2{0, th * 3});
  Tap(mid, 2);
  es.PointerUp(1, mid);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, NonInteractableButtonsIgnoreTaps) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton(canvas, {0, 0}, {400, 400}, &clicks);
  int behind = 0;
  MakeButton(canvas, {0, 0}, {800, 800}, &behind, "Behind")->transform()->SetAsFirstSibling();
  Step();
  const Vector2 mid{624, 1344};
  b->SetInteractable(false);
  Tap(mid);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0);  // a disabled button still covers what is behind it
  b->SetInteractable(true);
  Tap(mid);
  EXPECT_EQ(clicks, 1);
  // Disabled mid-press (an app's cooldown starting from another tap): no click.
  ui().eventSystem.PointerDown(0, mid);
  b->SetInteractable(false);
  ui().eventSystem.PointerUp(0, mid);
  EXPECT_EQ(clicks, 1);
  // Listeners: remove one, remove all.
  b->SetInteractable(true);
  int second = 0;
  const int token = b->onClick.AddListener([&] { ++second; });
  Tap(mid);
  b->onClick.RemoveListener(token);
  Tap(mid);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(clicks, 3);
  b->onClick.RemoveAllListeners();
  Tap(mid);
  EXPECT_EQ(clicks, 3);
}

TEST_F(UIEvents, DestroyedElementsAreNeverTouched) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0, behind = 0;
  MakeButton(canvas, {0, 0}, {800, 800}, &behind, "Behind");
  Button* b = MakeButton(canvas, {0, 0}, {400, 400}, &clicks);
  Step();
  const Vector2 mid{624, 1344};
  // Destroyed after the layout pass: the next frame's touches must not reach it,
  // even before a new layout pass has run; a press held on it ends quietly.
  ui().eventSystem.PointerDown(0, mid);
  Object::Destroy(b->gameObject());
  Step();
  ui().eventSystem.PointerUp(0, mid);
  Tap(mid);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 1);
}

TEST_F(UIEvents, ColourTintFollowsTheButtonsState) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton(canvas, {0, 0}, {400, 400}, &clicks);
  b->colors.fadeDuration = 0;
  Graphic* g = b->GetComponent<Graphic>();
  Step();
  EXPECT_EQ(g->tint(), b->colors.normalColor);
  ui().eventSystem.PointerDown(0, {624, 1344});
  Step();
  EXPECT_EQ(g->tint(), b->colors.pressedColor);
  ui().eventSystem.PointerUp(0, {624, 1344});
  b->SetInteractable(false);
  Step();
  EXPECT_EQ(g->tint(), b->colors.disabledColor);
  // With a fade, the tint gets there over real time, even with the game clock stopped.
  b->colors.fadeDuration = 0.1f;
  b->SetInteractable(true);
  Time::SetTimeScale(0);
  StepSeconds(0.3f);
  EXPECT_EQ(g->tint(), b->colors.normalColor);
  Time::SetTimeScale(1);
}

TEST_F(UIEvents, TouchesFromInputReachButtonsAndStillSteer) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton(canvas, {0, 0}, {400, 400}, &clicks, "App");
  Input& in = engine->GetService<Input>();
  PanGestureRecognizer pan;
  int executing = 0;
  pan.StateUpdated = [&](GestureRecognizer& g) { executing += g.state() == GestureState::Executing; };
  in.AddGesture(&pan);
  Step();
  const Vector2 mid{624, 1344};
  EXPECT_TRUE(in.IsOverUI(mid));
  EXPECT_FALSE(in.IsOverUI({10, 10}));
  // A tap on the app clicks it.
  in.PushDown(0, mid);
  in.PushUp(0, mid);
  Step();
  EXPECT_EQ(clicks, 1);
  // A drag that starts on the app steers the phone and does not click.
  in.PushDown(0, mid);
  for (int i = 1; i <= 5; ++i) {
    in.PushMove(0, mid + Vector2{60.0f * i, 0});
    Step();
  }
  in.PushUp(0, mid + Vector2{300, 0});
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(executing, 0);
  in.RemoveGesture(&pan);
}

TEST_F(UIEvents, WorldSpaceCanvasesAreHitThroughTheCameraRay) {
  // The phone's screen: a world canvas 0.5 x 1 units at z = 10, facing the camera.
  auto* phone = Make("PhoneScreen");
  auto* c = phone->AddComponent<Canvas>();
  c->renderMode = CanvasRenderMode::WorldSpace;
  auto* rt = c->rectTransform();
  rt->SetSizeDelta({500, 1000});
  phone->transform()->SetPosition({0, 0, 10});
  phone->transform()->SetLocalScale({0.001f, 0.001f, 0.001f});
  int clicks = 0;
  MakeButton(c, {0, 100}, {200, 200}, &clicks, "App");
  // A camera at the origin looking down +z; one screen pixel is 0.001 units at the canvas.
  ui().eventSystem.screenRay = [](Vector2 s, Ray& ray) {
    ray.origin = {0, 0, 0};
    ray.direction = glm::normalize(Vector3{(s.x - 624) * 0.0001f, (s.y - 1344) * 0.0001f, 1});
    return true;
  };
  Step();
  Tap({624, 1344 + 100});
  EXPECT_EQ(clicks, 1);
  Tap({624 + 300, 1344});  // beside the app, on the empty canvas
  EXPECT_EQ(clicks, 1);
  // An overlay over the same pixels takes the tap first.
  Canvas* overlay = MakeCanvas();
  MakeStretched(overlay)->gameObject()->AddComponent<Image>();
  Step();
  Tap({624, 1344 + 100});
  EXPECT_EQ(clicks, 1);
}

}  // namespace phonerun_test

namespace phonerun_test {

TEST_F(UIEvents, TheMainCameraRayHitsAppsOnThePhoneScreen) {
  Screen(540, 1170);
  auto* camGo = Make("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetPosition({0, 1.6f, -3.2f});
  camGo->transform()->SetEulerAngles({12, 0, 0});
  Camera* cam = camGo->AddComponent<Camera>();
  // The phone's screen, tilted and moved as the running phone would be.
  auto* screen = Make("Screen");
  auto* c = screen->AddComponent<Canvas>();
  c->renderMode = CanvasRenderMode::WorldSpace;
  c->rectTransform()->SetSizeDelta({900, 1800});
  screen->transform()->SetPosition({0.2f, 1.0f, 0});
  screen->transform()->SetEulerAngles({-10, 15, 0});
  screen->transform()->SetLocalScale({0.001f, 0.001f, 0.001f});
  int fire = 0, jump = 0;
  Button* bFire = MakeButton(c, {-190, -300}, {300, 300}, &fire, "Fire");
  MakeButton(c, {190, -300}, {300, 300}, &jump, "Jump");
  Step();
  const Vector3 at = cam->WorldToScreenPoint(bFire->transform()->position());
  Tap({at.x, at.y});
  EXPECT_EQ(fire, 1);
  EXPECT_EQ(jump, 0);
  // Beside the phone: nothing.
  const Vector3 off = cam->WorldToScreenPoint(screen->transform()->position() + Vector3{1.5f, 0, 0});
  Tap({off.x, off.y});
  EXPECT_EQ(fire + jump, 1);

  // A road label further away draws before the phone's screen (they blend), and
  // overlays after both.
  auto* label = Make("RoadLabel");
  label->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  label->transform()->SetPosition({0, 0, 30});
  Canvas* overlay = MakeCanvas();
  Step();
  const auto& order = ui().sortedCanvases();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], label->GetComponent<Canvas>());
  EXPECT_EQ(order[1], c);
  EXPECT_EQ(order[2], overlay);
}

}  // namespace phonerun_test

namespace phonerun_test {

namespace {
class NoDraw final : public UIRenderBackend {
 public:
  void Submit(const UIDrawList&, Vector2) override {}
};
}  // namespace

// The phone runs on after the frame's layout: a tap lands on the app where it stands
// now, whether the frame drew its list or nothing at all; a sign beyond the camera's
// far plane cannot be tapped though the ray meets it, and can once the view reaches it.
TEST_F(UIEvents, AWorldButtonIsTappedWhereItStandsNowAndOnlyWhileItCanBeSeen) {
  Screen(540, 1170);
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn" : "headless");
    NoDraw backend;
    ui().SetBackend(drawn ? &backend : nullptr);
    auto* camGo = Make("Main Camera");
    camGo->tag = "MainCamera";
    Camera* cam = camGo->AddComponent<Camera>();  // at the origin, looking down +z
    auto world = [&](std::string_view name, Vector3 at, float scale, Vector2 size) {
      auto* go = Make(name);
      auto* c = go->AddComponent<Canvas>();
      c->renderMode = CanvasRenderMode::WorldSpace;
      c->rectTransform()->SetSizeDelta(size);
      go->transform()->SetPosition(at);
      go->transform()->SetLocalScale({scale, scale, scale});
      return c;
    };
    Canvas* phone = world("Phone", {0, 0, 5}, 0.001f, {900, 1800});
    Canvas* sign = world("Sign", {-1000, 0, 5000}, 1.0f, {400, 400});
    int app = 0, far = 0;
    Button* bApp = MakeButton(phone, {0, 0}, {300, 300}, &app, "App");
    Button* bFar = MakeButton(sign, {0, 0}, {400, 400}, &far, "FarSign");
    auto tapOn = [&](const Component* b) {
      const Vector3 s = cam->WorldToScreenPoint(b->transform()->position());
      Tap({s.x, s.y});
    };
    Step();
    Step();
    for (int move = 1; move <= 3; ++move) {
      const Vector3 was = cam->WorldToScreenPoint(bApp->transform()->position());
      phone->transform()->SetPosition({0.35f * static_cast<float>(move % 2 ? 1 : -1), 0.1f * move, 5});
      tapOn(bApp);
      EXPECT_EQ(app, move);
      Tap({was.x, was.y});  // where it stood: the canvas it left, or nothing
      EXPECT_EQ(app, move);
      Step();
    }
    tapOn(bFar);
    EXPECT_EQ(far, 0);
    cam->farClipPlane = 10000;
    Step();
    tapOn(bFar);
    EXPECT_EQ(far, 1);
    ui().SetBackend(nullptr);
    for (GameObject* go : {camGo, phone->gameObject(), sign->gameObject()}) Object::DestroyImmediate(go);
    Step();
  }
}

}  // namespace phonerun_test
