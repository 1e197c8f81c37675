/*
 * Turns command-line flags into a plan and plays that plan on a running game. The calls go in
 * order: Read for each flag, Check once parsing is done, then Add, which steps the level and
 * leaves a component holding a copy of the plan. From there Update drives the rest by a frame
 * count: it runs the one-time setup when play begins and sends each tap as a press and a release,
 * which share the remembered button and position.
 */
#include "ShotScript.h"

#include <algorithm>
#include <optional>

#include "engine/platform/CommandLine.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/apps/BtApp.h"
#include "game/apps/Gate.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

namespace phonerun_tool {

namespace {

constexpr int THUMB = 9;           // the pointer id of the script's taps
// Also caps the steps Add takes towards the level, so its loop ends even if that level is never
// reached.
constexpr int MAX_LEVEL = 1000;
constexpr int MAX_METRES = 100000;
constexpr int MAX_SPEED = 200;     // metres per second
constexpr int MAX_FRAME = 100000000;

std::string GatePath(const std::string& app) { return "Gates/Gate" + app; }
std::string ButtonPath(const std::string& app) { return "Apps/Bt" + app; }

// "A,B,C" with no empty name.
bool SplitList(std::string_view text, std::vector<std::string>& out) {
  out.clear();
  size_t from = 0;
  // With <= rather than <, a trailing comma gets one more pass and fails as an empty name: "Fire,"
  // stores Fire, then returns false. An empty text fails the same way.
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    if (comma == from) return false;
    out.emplace_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return !out.empty();
}

}  // namespace

bool ShotPlan::Read(engine::CommandLine& cl) {
  if (cl.Is("--level")) cl.Int(level, 1, MAX_LEVEL);
  else if (cl.Is("--at")) cl.Int(at, 0, MAX_METRES);
  else if (cl.Is("--speed")) cl.Int(speed, 0, MAX_SPEED);
  else if (cl.Is("--apps")) {
    std::string list;
    if (cl.Text(list) && !SplitList(list, apps)) cl.Fail("--apps is a comma list of app names, such as Fire,Elec");
  } else if (cl.Is("--tap")) {
    std::string text;
    if (!cl.Text(text)) return true;
    // The last @ divides the text: in Fire@90 it is at 4, giving the app Fire and frame 90. With
    // no @, frame stays empty and substr is not reached.
    const size_t at = text.rfind('@');
    const auto frame = at == std::string::npos ? std::nullopt
                                               : engine::ParseIntStrict(std::string_view(text).substr(at + 1), 1, MAX_FRAME);
    if (at == 0 || !frame) cl.Fail("--tap is APP@FRAME, such as Fire@90");
    else taps.push_back({text.substr(0, at), *frame});
  } else
    return false;
  return true;
}

void ShotPlan::Check(engine::CommandLine& cl) const {
  for (const std::string& app : apps)
    if (!engine::Resources::Load<engine::GameObject>(GatePath(app))) {
      cl.Fail("no gate offers the app '" + app + "' (" + GatePath(app) + ")");
      return;
    }
  for (const ShotTap& t : taps)
    if (!engine::Resources::Load<engine::GameObject>(ButtonPath(t.app))) {
      cl.Fail("there is no app '" + t.app + "' to tap (" + ButtonPath(t.app) + ")");
      return;
    }
}

void ShotScript::Add(const ShotPlan& plan) {
  // Steps one level at a time from the saved one: going from 3 to 5 takes two NextLevel calls.
  if (plan.level > 0)
    if (auto data = Tovrin::TRBehaviour::dataManager())
      for (int guard = 0; guard < MAX_LEVEL && data->GetLevel() != plan.level; ++guard)
        data->GetLevel() < plan.level ? data->NextLevel() : data->PrevLevel();
  engine::GameObject::Create("ShotScript")->AddComponent<ShotScript>()->plan = plan;
}

void ShotScript::Update() {
  // Counted before the comparisons, so the first update is frame 1, the lowest that --tap accepts.
  ++_frame;
  const auto g = Tovrin::TRBehaviour::game();
  if (!_begun && g && g->state() == Tovrin::States::Playing) Begin();
  for (const ShotTap& t : plan.taps) {
    if (t.frame == _frame) Tap(t, true);
    // Fire@90 is pressed on frame 90 and released on 91. A tap at 91 listed after it goes down
    // once the first is up.
    if (t.frame + 1 == _frame) Tap(t, false);
  }
}

void ShotScript::Begin() {
  // Set before the phone is looked for, so a scene without one warns once and not on every frame.
  _begun = true;
  const auto p = Tovrin::TRBehaviour::player();
  Tovrin::Character* c = p ? p->character.get() : nullptr;
  if (!c) {
    engine::Debug::LogWarning("[Shot] no phone in the scene: the run script does nothing");
    return;
  }
  if (plan.at >= 0) {
    engine::Vector3 pos = c->transform()->position();
    pos.z = static_cast<float>(plan.at);
    c->transform()->SetPosition(pos);
  }
  if (plan.speed >= 0) c->runSpeed = c->speedBase = static_cast<float>(plan.speed);
  // Each app comes through a gate of its own, so it lands (or merges) as on the road.
  const auto g = Tovrin::TRBehaviour::game();
  engine::Transform* parent = g && g->map ? g->map->transform() : nullptr;
  for (const std::string& app : plan.apps) {
    auto* t = engine::Resources::Load<engine::GameObject>(GatePath(app));
    engine::GameObject* go = t ? engine::Instantiate(t, parent) : nullptr;
    Tovrin::Gate* gate = go ? go->GetComponent<Tovrin::Gate>() : nullptr;
    if (!gate) continue;
    go->transform()->SetPosition(engine::Vector3(0, -100, -100));  // off the road, out of sight
    // The gate is handed the phone's collider directly, so the phone need not cross it.
    gate->OnTriggerExit(c->col.get());
  }
}

void ShotScript::Tap(const ShotTap& tap, bool down) {
  engine::EventSystem& events = engine::UISystem::Get().eventSystem;
  const auto cam = Tovrin::TRBehaviour::cam();
  // Corners 0 and 2 are opposite, so their mean is the middle. The camera is used unchecked here:
  // both callers test it first.
  auto centre = [&](engine::GameObject* b) {
    engine::Vector3 c[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    const engine::Vector3 s = cam->trCamera->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
    return engine::Vector2(s.x, s.y);
  };
  if (!down) {
    // If the button or the camera is gone, the thumb lifts where it went down.
    if (_pressed && !_pressed->isDestroyed() && cam && cam->trCamera) _pressAt = centre(_pressed.get());
    events.PointerUp(THUMB, _pressAt);
    _pressed = nullptr;
    return;
  }
  const auto p = Tovrin::TRBehaviour::player();
  auto* wanted = engine::Resources::Load<engine::GameObject>(ButtonPath(tap.app));
  const Tovrin::BtApp* kind = wanted ? wanted->GetComponent<Tovrin::BtApp>() : nullptr;
  if (!p || !p->appPos || !cam || !cam->trCamera || !kind) return;
  std::vector<Tovrin::BtApp*> buttons;
  p->appPos->gameObject()->GetComponentsInChildren(buttons, false);
  for (Tovrin::BtApp* b : buttons) {
    // kind belongs to the template while these are the phone's own buttons, so they are matched by
    // app or type, not by pointer. The first match takes the tap.
    if (b->gameObject()->isDestroyed() || !(b->SameApp(*kind) || &b->GetType() == &kind->GetType())) continue;
    _pressed = b->gameObject();
    _pressAt = centre(b->gameObject());
    events.PointerDown(THUMB, _pressAt);
    return;
  }
  engine::Debug::LogWarning("[Shot] frame " + std::to_string(_frame) + ": no " + tap.app + " button to tap");
}

}  // namespace phonerun_tool
