// PanController: owns the one pan gesture of the game and hands each phase of a drag
// (finger down, moving, up) to every Movable found under the game object on its first
// frame. The end of every drag turns the phone back to face forward.
#pragma once
#include <memory>
#include <vector>

#include "engine/input/GestureRecognizer.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Movable;

class PanController : public TRBehaviour {
  PR_OBJECT(PanController, TRBehaviour)
  ~PanController() override;

  // The drag is recognised once the finger has moved this far (recognizer units).
  static constexpr float PAN_THRESHOLD = 0.1f;

  // (Re)creates the pan gesture and registers it with the touch input.
  void InitPan();
  engine::PanGestureRecognizer* pan() const { return _pan.get(); }
  const std::vector<engine::Ref<Movable>>& movables() const { return _movables; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnPanState(engine::PanGestureRecognizer& g);
  void RemovePan();

  std::vector<engine::Ref<Movable>> _movables;
  std::unique_ptr<engine::PanGestureRecognizer> _pan;
};

}  // namespace Tovrin
