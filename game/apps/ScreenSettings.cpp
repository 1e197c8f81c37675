/*
 * Keeps two step counters, size and speed, and applies each press directly to the phone or the
 * camera. Start wires the buttons; a step press pops, moves its counter, refreshes the buttons and
 * read-outs, then changes the live object by a fixed amount.
 */
#include "game/apps/ScreenSettings.h"

#include <string>

#include "engine/core/Random.h"
#include "game/player/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(ScreenSettings)

namespace {
// The listener holds a Ref and checks it, so a click after the screen is gone does nothing. `fn`
// is a plain function pointer, so the lambdas passed in cannot capture.
void Listen(const engine::Ref<engine::Button>& b, engine::Ref<ScreenSettings> self, void (*fn)(ScreenSettings&)) {
  if (b) b->onClick.AddListener([self, fn] {
      if (self) fn(*self);
    });
}
void ShowCount(const engine::Ref<engine::Text>& t, int n) {
  // Only the plus sign has to be added: 2 gives "+2", 0 gives "0", -1 gives "-1".
  if (t) t->text = n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}
}  // namespace

void ScreenSettings::Pop() {
  if (auto hub = trManager()) hub->PlayEffect("UIPop", 1.0f, engine::Random::Range(0.8f, 1.0f), "", 0.03f);
}

void ScreenSettings::Start() {
  size = 0;
  speed = 0;
  const engine::Ref<ScreenSettings> self(this);
  Listen(bBack, self, [](ScreenSettings& s) {
    Pop();
    s.gameObject()->SetActive(false);
  });
  Listen(bSizePlus, self, [](ScreenSettings& s) { s.SizeStep(1); });
  Listen(bSizeMinus, self, [](ScreenSettings& s) { s.SizeStep(-1); });
  Listen(bSpeedPlus, self, [](ScreenSettings& s) { s.SpeedStep(1); });
  Listen(bSpeedMinus, self, [](ScreenSettings& s) { s.SpeedStep(-1); });
  UpdateButtons();
}

void ScreenSettings::OnEnable() { UpdateButtons(); }

void ScreenSettings::UpdateButtons() {
  // The range is kept here: at 3 the plus button goes dead. SizeStep and SpeedStep do not clamp,
  // so any other caller must.
  if (bSizePlus) bSizePlus->SetInteractable(size < MAX_STEPS);
  if (bSizeMinus) bSizeMinus->SetInteractable(size > -MAX_STEPS);
  if (bSpeedPlus) bSpeedPlus->SetInteractable(speed < MAX_STEPS);
  if (bSpeedMinus) bSpeedMinus->SetInteractable(speed > -MAX_STEPS);
  ShowCount(tSize, size);
  ShowCount(tSpeed, speed);
}

void ScreenSettings::SizeStep(int direction) {
  Pop();
  size += direction;
  UpdateButtons();
  const auto p = player();
  const Character* character = p ? p->character.get() : nullptr;
  engine::Transform* t = character ? character->transform() : nullptr;
  if (!t || t->childCount() == 0) return;
  engine::Transform* body = t->GetChild(0);
  // Adding rather than multiplying lets steps cancel out: 1.0 goes to 1.1 and back to 1.0.
  body->SetLocalScale(body->localScale() + engine::Vector3(SIZE_STEP * static_cast<float>(direction)));
}

void ScreenSettings::SpeedStep(int direction) {
  Pop();
  speed += direction;
  UpdateButtons();
  const float d = static_cast<float>(direction);
  // Three speed steps up widen the view by 6 degrees and add 3 to the run speed.
  if (const auto c = cam(); c && c->trCamera) c->trCamera->fieldOfView += FOV_STEP * d;
  if (const auto p = player(); p && p->character) p->character->runSpeed += SPEED_STEP * d;
}

}  // namespace Tovrin
