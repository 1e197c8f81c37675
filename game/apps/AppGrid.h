// AppGrid: the layout of the phone's app area. The app buttons sit in rows from the
// top of the screen, in child order (the order they were taken), like the icons of
// a home screen; when more apps than the big grid holds are on the phone, a denser
// grid of smaller cells takes over. Runs after every frame's updates and moves a
// button only when its cell changed.
#pragma once
#include "engine/core/Math.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class AppGrid : public TRBehaviour {
  PR_OBJECT(AppGrid, TRBehaviour)

  int columns = 2;
  int rows = 4;
  float cellSize = 250.0f;  // canvas units
  int denseColumns = 3;
  float denseCellSize = 170.0f;  // canvas units
  engine::Vector2 spacing{60.0f, 60.0f};  // canvas units between cells
  float top = 150.0f;  // canvas units from the top edge to the first row

  static void DeclareFields(engine::FieldBuilder<AppGrid>& f) {
    f.Field("columns", &AppGrid::columns)
        .Field("rows", &AppGrid::rows)
        .Field("cellSize", &AppGrid::cellSize)
        .Field("denseColumns", &AppGrid::denseColumns)
        .Field("denseCellSize", &AppGrid::denseCellSize)
        .Field("spacing", &AppGrid::spacing)
        .Field("top", &AppGrid::top);
  }

  // Places the buttons now (also done after every frame's updates).
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }
};

}  // namespace Tovrin
