// DemoAdOverlay: draws the demo network's full-screen ads with the UI toolkit — a
// dark backdrop that swallows every tap meant for the game, a card naming the ad,
// a countdown and progress bar, and a close control once the ad allows it
// (closing a rewarded ad before its end forfeits the reward). Tapping the card is
// a click on the ad; the back button closes it where the X would. A shown banner is a strip at the bottom centre. While an
// overlay is installed the player closes ads; without one they close themselves
// when their time is up.
#pragma once
#include "engine/ads/DemoAdNetwork.h"
#include "engine/core/Behaviour.h"

namespace engine {

class Button;
class Image;
class Text;

class DemoAdOverlay final : public MonoBehaviour {
  PR_OBJECT(DemoAdOverlay, MonoBehaviour)
  DemoAdOverlay() = default;

  // A persistent overlay object drawn above every other canvas.
  static DemoAdOverlay* Install();

  bool isShowing() const;
  Button* closeButton() const { return _close; }
  Button* cardButton() const { return _card; }
  Text* countdown() const { return _countdown; }
  Image* progress() const { return _progress; }
  bool isBannerShowing() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Build();
  void Refresh();
  // The countdown, progress bar, close control and banner, as of now.
  void Tick();
  void UpdateBanner();

  GameObject* _content = nullptr;
  GameObject* _banner = nullptr;
  Text* _title = nullptr;
  Text* _countdown = nullptr;
  Text* _hint = nullptr;
  Image* _progress = nullptr;
  Button* _close = nullptr;
  Button* _card = nullptr;
  int _shownSeconds = -1;
  int _shownPhase = -1;
  int _listener = 0;
};

}  // namespace engine
