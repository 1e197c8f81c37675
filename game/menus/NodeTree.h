// NodeTree: one level's node on the win menu's road: its number, the road segment
// up to the next node, and an app on either side with a padlock of three pieces
// (body, core and shackle) that the climb opens. The win menu fills it in.
#pragma once
#include "engine/core/Object.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Tovrin {

class NodeTree : public TRBehaviour {
  PR_OBJECT(NodeTree, TRBehaviour)

  engine::Ref<engine::Image> leftIcon;
  engine::Ref<engine::Image> rightIcon;
  engine::Ref<engine::Image> path;
  engine::Ref<engine::Text> tLevel;
  engine::Ref<engine::Image> iLeftLock;
  engine::Ref<engine::Image> iLeftLockCore;
  engine::Ref<engine::Image> iLeftLockPin;
  engine::Ref<engine::Image> iRightLock;
  engine::Ref<engine::Image> iRightLockCore;
  engine::Ref<engine::Image> iRightLockPin;

  static void DeclareFields(engine::FieldBuilder<NodeTree>& f);
};

}  // namespace Tovrin
