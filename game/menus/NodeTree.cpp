/*
 * Registers the node type and binds its references to named fields, with no behaviour of its own.
 * The left and right sets mirror each other because the win menu picks one side and animates that
 * side's pieces.
 */
#include "game/menus/NodeTree.h"

#include "engine/ui/Image.h"
#include "engine/ui/TextBase.h"

namespace Tovrin {

PR_REGISTER(NodeTree)

void NodeTree::DeclareFields(engine::FieldBuilder<NodeTree>& f) {
  f.Field("leftIcon", &NodeTree::leftIcon)
      .Field("rightIcon", &NodeTree::rightIcon)
      .Field("path", &NodeTree::path)
      .Field("tLevel", &NodeTree::tLevel)
      .Field("iLeftLock", &NodeTree::iLeftLock)
      .Field("iLeftLockCore", &NodeTree::iLeftLockCore)
      .Field("iLeftLockPin", &NodeTree::iLeftLockPin)
      .Field("iRightLock", &NodeTree::iRightLock)
      .Field("iRightLockCore", &NodeTree::iRightLockCore)
      .Field("iRightLockPin", &NodeTree::iRightLockPin);
}

}  // namespace Tovrin
