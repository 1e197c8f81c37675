// Standalone_CallPresident: the call scene above the running phone. A bubble asks for
// the red button, the president's picture pops up, the answer bubble and its text
// follow, and with the answer a nuke is dropped on the nearest obstacle ahead. The
// scene floats upright at the phone's top whatever the phone does, and goes after
// 2 s, or at once when the run stops.
#pragma once
#include "engine/core/GameObject.h"
#include "game/flow/States.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Standalone_CallPresident : public TRBehaviour {
  PR_OBJECT(Standalone_CallPresident, TRBehaviour)

  static constexpr float LIFETIME = 2.0f;           // seconds
  static constexpr float PICTURE_AT = 0.4f;         // seconds after the first frame
  static constexpr float ANSWER_AT = 0.55f;         // seconds; the bomb falls with it
  static constexpr float ANSWER_TEXT_AT = 0.65f;    // seconds
  static constexpr float HANG_UP_AT = 1.35f;        // seconds
  static constexpr float HANG_UP_TIME = 0.1f;       // seconds
  static constexpr float GROUND_PROBE_HEIGHT = 10.0f;  // metres above the target
  static constexpr float GROUND_PROBE_LENGTH = 100.0f;  // metres
  static constexpr float NUKE_LIFETIME = 7.0f;      // seconds

  engine::Ref<engine::GameObject> _presidentIcon;
  engine::Ref<engine::GameObject> _presidentAnswerBubble;
  engine::Ref<engine::GameObject> _presidentAnswerText;
  engine::Ref<engine::GameObject> _BubbleAskRedButton;
  engine::Ref<engine::GameObject> _templateNuke;
  // Duration unit of the pops, in seconds.
  float boingSpeed = 0.08f;
  float _baseScalePresident = 1.0f;
  float _baseScaleRedButtonBubble = 1.0f;
  float _baseScaleAnswerBubble = 1.0f;
  float _baseScaleAnswerBubbleText = 1.0f;

  static void DeclareFields(engine::FieldBuilder<Standalone_CallPresident>& f) {
    f.Field("_presidentIcon", &Standalone_CallPresident::_presidentIcon)
        .Field("_presidentAnswerBubble", &Standalone_CallPresident::_presidentAnswerBubble)
        .Field("_presidentAnswerText", &Standalone_CallPresident::_presidentAnswerText)
        .Field("_BubbleAskRedButton", &Standalone_CallPresident::_BubbleAskRedButton)
        .Field("_templateNuke", &Standalone_CallPresident::_templateNuke);
  }

  // Drops the bomb on the nearest obstacle ahead; with none, nothing falls.
  void SpawnNuke();
  // The nearest live obstacle ahead of the phone, at any distance, reserved or not.
  engine::GameObject* GetNearestObstacle() const;
  void HideAllImages();
  void OnStateChange(States newState);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Activates `element` at `from` × its base scale and pops it through `steps`
  // (multiples of the base scale), each over `unit` seconds.
  static void Pop(engine::GameObject* element, float base, float from, const float (&steps)[3], float unit,
                  int count = 3);
  int _stateListener = 0;
};

}  // namespace Tovrin
