// MenuGame: the overlay of a run (Playing). Back abandons the run after an
// interstitial chance and returns home, where the level is rebuilt; the phone's
// back button does the same. Skip wins the level once a rewarded ad has been
// watched to its reward. It also carries the app-unlock notification and shows the
// level being played with a hint that fades once the run is under way.
#pragma once
#include "engine/tween/Tween.h"
#include "game/menus/AMenu.h"

namespace engine {
class Button;
class Graphic;
class Sprite;
class Text;
}  // namespace engine

namespace Tovrin {

class MenuGame : public AMenu {
  PR_OBJECT(MenuGame, AMenu)

  // Seconds the steering hint stays before it fades, and the fade's length.
  static constexpr float HINT_SECONDS = 2.5f;
  static constexpr float HINT_FADE = 0.6f;

  engine::Ref<engine::Button> bBack;
  engine::Ref<engine::Button> bSkip;
  // The app-unlock notification: at least one image shows the app's picture.
  engine::Ref<engine::GameObject> unlock;
  engine::Ref<engine::Text> tLevelTitle;
  engine::Ref<engine::Graphic> tHint;

  static void DeclareFields(engine::FieldBuilder<MenuGame>& f);

  // Shows the notification with `sprite` on its first image.
  void ActiveNotif(engine::Sprite* sprite);

  void OnBack();
  void OnSkip();
  // The phone's back button abandons the run, as the back control does.
  bool OnBackButton() override {
    OnBack();
    return true;
  }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  engine::Tween _hintFade;
};

// Notif: on the notification object; Stop() hides it at the end of its show.
// `lifetime` (seconds, game time) is the authored end of that show: when it is
// above 0 the notification stops by itself that long after it appears.
class Notif : public TRBehaviour {
  PR_OBJECT(Notif, TRBehaviour)
  float lifetime = 0;
  static void DeclareFields(engine::FieldBuilder<Notif>& f) { f.Field("lifetime", &Notif::lifetime); }
  void Stop();

 protected:
  void OnEnable() override;
};

}  // namespace Tovrin
