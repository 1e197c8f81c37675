// Layout groups: a rect that stacks its children in a column (VerticalLayoutGroup)
// or a row (HorizontalLayoutGroup), in sibling order, with padding, spacing and an
// alignment, during the layout pass. A ContentSizeFitter beside the group grows the
// rect to what the children need, so a scroll view's content lengthens as rows are
// added (the win menu's road of nodes). A LayoutElement on a child overrides its
// preferred size or takes it out of the stack. Groups place their direct children;
// a child whose own size comes from a nested group is measured as it stands.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/TextBase.h"

namespace engine {

class RectTransform;

// Inner margins, canvas units.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void DeclareFields(FieldBuilder<RectOffset>& f) {
    f.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
  }
};

class LayoutElement final : public Behaviour {
  PR_OBJECT(LayoutElement, Behaviour)
  bool ignoreLayout = false;
  float preferredWidth = -1;   // canvas units; -1: the rect's own size
  float preferredHeight = -1;  // canvas units; -1: the rect's own size

  static void DeclareFields(FieldBuilder<LayoutElement>& f) {
    f.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight);
  }
};

class HorizontalOrVerticalLayoutGroup : public Behaviour {
  PR_OBJECT_INLINE(HorizontalOrVerticalLayoutGroup, Behaviour)
  RectOffset padding;
  float spacing = 0;  // between children, canvas units
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool reverseArrangement = false;
  // Whether the group sets its children's size on each axis (else they keep theirs),
  // and whether controlled children share out the spare room.
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  // 0: a row, 1: a column.
  virtual int axis() const = 0;
  // Places the children of `self` (called by the layout pass).
  void SetLayout(RectTransform& self) const;
  // What the children need along `a`, padding included, canvas units.
  float PreferredSize(const RectTransform& self, int a) const;

  static void DeclareFields(FieldBuilder<HorizontalOrVerticalLayoutGroup>& f) {
    f.Field("padding", &HorizontalOrVerticalLayoutGroup::padding)
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childAlignment", &HorizontalOrVerticalLayoutGroup::childAlignment)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  PR_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
  int axis() const override { return 1; }
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  PR_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
  int axis() const override { return 0; }
};

enum class FitMode { Unconstrained = 0, PreferredSize = 1 };
template <>
struct EnumNames<FitMode> {
  static constexpr const char* names[] = {"Unconstrained", "PreferredSize"};
};

class ContentSizeFitter final : public Behaviour {
  PR_OBJECT(ContentSizeFitter, Behaviour)
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  // Sizes `self` to the group beside it (called by the layout pass).
  void Fit(RectTransform& self) const;

  static void DeclareFields(FieldBuilder<ContentSizeFitter>& f) {
    f.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
  }
};

}  // namespace engine
