// AppGrid: the layout of the phone's app area. The app buttons sit in rows from the
// top of the screen, in child order (the order they were taken), as big as the screen
// allows: one app fills the screen's width, two stack, four make a square of four, and
// so on up to three a row. Runs after every frame's updates and moves a button only
// when its cell changed.
#pragma once
#include "engine/core/Math.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class AppGrid : public TRBehaviour {
  PR_OBJECT(AppGrid, TRBehaviour)

  int maxColumns = 3;
  float maxCell = 520.0f;  // canvas units: the largest a button grows
  float spacing = 50.0f;   // canvas units between cells and round the edges
  float top = 110.0f;      // canvas units kept clear at the top (the notch)

  static void DeclareFields(engine::FieldBuilder<AppGrid>& f) {
    f.Field("maxColumns", &AppGrid::maxColumns)
        .Field("maxCell", &AppGrid::maxCell)
        .Field("spacing", &AppGrid::spacing)
        .Field("top", &AppGrid::top);
  }

  // Places the buttons now (also done after every frame's updates).
  void Arrange();
  // The columns and the cell size (canvas units) for `count` buttons in a screen of
  // `width` x `height` canvas units.
  void Cells(int count, float width, float height, int& columns, float& cell) const;

 protected:
  void LateUpdate() override { Arrange(); }
};

}  // namespace Tovrin
