#include "game/apps/BonusApp.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/TextBase.h"
#include "game/apps/AppAcquisition.h"
#include "game/apps/RewardedAd.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/world/AppUnlockInfo.h"
#include "game/world/UnlockManager.h"
#include "game/player/Player.h"
#include "game/services/I18nManager.h"
#include "game/services/TRManager.h"

namespace Tovrin {

PR_REGISTER(BonusApp)

void BonusApp::Start() {
  if (bBonus)
    _clickListener = bBonus->onClick.AddListener([self = engine::Ref<BonusApp>(this)] {
      if (self) self->OnTap();
    });
  if (auto g = game()) {
    _stateListener = g->onStateChange.AddListener([self = engine::Ref<BonusApp>(this)](States s) {
      if (self && s == States::Playing) self->StopRoll();
    });
    _mapListener = g->onMapLoaded.AddListener([self = engine::Ref<BonusApp>(this)] {
      if (self) self->RandomApp();
    });
  }
  // The words follow a change of language made in the settings over the home menu.
  if (auto hub = trManager(); hub && hub->i18nManager)
    _languageListener = hub->i18nManager->onChange.AddListener([self = engine::Ref<BonusApp>(this)] {
      if (self && self->_app && !self->_rolling && self->tInfo) self->tInfo->text = Info(*self->_app);
    });
}

void BonusApp::OnTeardownNotQuitting() {
  if (bBonus && _clickListener) bBonus->onClick.RemoveListener(_clickListener);
  if (auto g = game()) {
    if (_stateListener) g->onStateChange.RemoveListener(_stateListener);
    if (_mapListener) g->onMapLoaded.RemoveListener(_mapListener);
  }
  if (auto hub = trManager(); hub && hub->i18nManager && _languageListener)
    hub->i18nManager->onChange.RemoveListener(_languageListener);
  _clickListener = _stateListener = _mapListener = _languageListener = 0;
}

void BonusApp::OnDisable() {
  StopRoll();
  if (_app) Reveal();
}

void BonusApp::OnTap() {
  RewardedAd::ShowRewarded([self = engine::Ref<BonusApp>(this)](bool rewarded) {
    if (self && rewarded) self->AddApp();
  });
}

const std::vector<engine::Ref<BtApp>>& BonusApp::Candidates() {
  // The apps the player has met on the road: the first level's, and those of the
  // levels before the one on offer (the app a level brings waits for its own gate).
  _candidates.clear();
  const UnlockManager* schedule = UnlockManager::Instance();
  auto data = dataManager();
  const int onOffer = (data ? data->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
  if (schedule && schedule->built())
    for (const auto& app : apps) {
      const int first = app ? schedule->FirstLevelOf(app->AppIcon()) : -1;
      if (first == 0 || (first > 0 && first < onOffer)) _candidates.push_back(app);
    }
  // No schedule (or none of the list on the road): the whole list, as authored.
  if (_candidates.empty()) _candidates = apps;
  return _candidates;
}

void BonusApp::RandomApp() {
  const auto& pool = Candidates();
  if (pool.empty()) {
    engine::Debug::LogWarning("[BonusApp] no candidate apps: nothing to offer");
    return;
  }
  _app = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
  StopAllRoutines();
  ShowInfo(false);  // the words wait for the app the roll settles on
  _rolling = true;
  SpriteRoll();
  _rollRoutine = InvokeCallback(ROLL_INTERVAL, [this] { RollStep(); });
  InvokeCallback(ROLL_TIME, [this] { StopRoll(); });
  InvokeCallback(REVEAL_TIME, [this] { Reveal(); });
}

void BonusApp::RollStep() {
  // Each step books the next one, so clearing _rolling ends the chain even if a step still fires.
  if (!_rolling) return;
  SpriteRoll();
  _rollRoutine = InvokeCallback(ROLL_INTERVAL, [this] { RollStep(); });
}

void BonusApp::StopRoll() {
  _rolling = false;
  StopRoutine(_rollRoutine);
}

void BonusApp::SpriteRoll() {
  if (auto hub = trManager()) hub->PlayEffect("WooshSmall", 1.0f, engine::Random::Range(1.5f, 1.75f), "", 0.03f);
  const auto& pool = _candidates.empty() ? apps : _candidates;
  if (pool.empty()) return;
  ShowIcon(pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))].get());
}

void BonusApp::ShowIcon(const BtApp* app) {
  if (iApp && app) iApp->sprite = app->AppIcon();
}

std::string BonusApp::Info(const BtApp& app) {
  auto hub = trManager();
  auto text = [&hub](const std::string& key) { return hub ? hub->GetString(key) : key; };
  // Apps are named by their template ("BtFire"); the table says what a player calls them.
  std::string runs = text("N runs");
  if (const size_t at = runs.find("{0}"); at != std::string::npos) runs.replace(at, 3, std::to_string(BONUS_HP));
  return text("App " + app.gameObject()->name) + "\n" + runs;
}

void BonusApp::ShowInfo(bool shown) {
  if (!tInfo) return;
  if (shown) tInfo->text = Info(*_app);
  engine::Transform* pill = tInfo->transform()->parent();
  (pill && pill != transform() ? pill->gameObject() : tInfo->gameObject())->SetActive(shown);
}

void BonusApp::Reveal() {
  if (!_app) return;
  ShowIcon(_app.get());
  ShowInfo(true);
}

void BonusApp::AddApp() {
  setApp = true;
  // A reward earned before the first roll still gives an app.
  if (!_app && !Candidates().empty())
    _app = _candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_candidates.size())))];
  BtApp* fresh = AppAcquisition::CreateButton(_app.get());
  if (fresh) {
    if (BtApp* previous = AppAcquisition::FindDuplicate(*fresh)) {
      setApp = false;
      AppAcquisition::Merge(*fresh, *previous);
    }
    if (setApp) {
      fresh->hp = BONUS_HP;
      fresh->transform()->SetLocalScale(engine::Vec3::one);
      if (const auto p = player()) p->appPhone.emplace_back(fresh);
    }
  }
  RandomApp();
}

}  // namespace Tovrin
