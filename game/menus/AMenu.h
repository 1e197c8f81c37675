// AMenu: the base of the five menus. A menu is shown by activating its object and
// hidden by deactivating it, so its enable and disable hooks run on every Display
// and Hide and its first-frame hook on the first Display only. The helpers below
// are what every menu button shares: the pop, and the ad requests made through the
// hub's ads manager (without one, a continuation runs at once and a rewarded
// request answers false, so a button always leads somewhere).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class Text;
}

namespace Tovrin {

class AMenu : public TRBehaviour {
  PR_OBJECT_INLINE(AMenu, TRBehaviour)

  virtual void Display() { gameObject()->SetActive(true); }
  virtual void Hide() { gameObject()->SetActive(false); }
  bool isDisplayed() const { return gameObject()->activeSelf(); }
  // The phone's back button while this menu is shown and no panel covers it;
  // true when the menu did something with the press.
  virtual bool OnBackButton() { return false; }
  // Whether an interstitial or a rewarded ad covers the screen now (and every menu
  // under it).
  static bool IsAdVisible();

 protected:
  // Only the five menus are placed; the base never is.
  AMenu() = default;

  // "UIPop" at volume 1, key "", 0.03 s apart.
  static void PlayPop();
  // `placement` names the screen asking (the retry has a pacing rule of its own).
  static bool ShowInterstitial(std::function<void()> continuation, std::string_view placement = {});
  static bool ShowRewarded(std::function<void(bool)> callback);
  // The text of `key` in the player's language (the key itself without localisation).
  static std::string Localised(std::string_view key);
  // "Level N" for the stored level, on `label` when there is one, following the
  // language from then on.
  static void ShowLevel(engine::Ref<engine::Text> label);
};

}  // namespace Tovrin
