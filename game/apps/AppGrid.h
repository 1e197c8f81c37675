// AppGrid: the layout of the phone's app area. The app buttons sit in rows from below
// the status strip, in child order (the order they were taken). Each button's tap
// area is a cell of a grid that tiles the screen and reaches a little past its sides
// and bottom, onto the phone's edge, so a thumb that lands near an app still takes it;
// the picture is drawn inside its cell, a margin short of its neighbours. The columns
// are chosen for the largest tap area as the player sees it: a row seen from the
// camera above looks shorter than it is wide. Runs after every frame's updates and
// touches a button only when its cell changed.
#pragma once
#include "engine/core/Math.h"
#include "game/foundation/TRBehaviour.h"

namespace engine {
class GameObject;
}

namespace Tovrin {

class AppGrid : public TRBehaviour {
  PR_OBJECT(AppGrid, TRBehaviour)

  // The child of a button that is its tap area (an invisible image around the picture).
  static constexpr const char* TAP_AREA = "Tap";

  int maxColumns = 3;
  float maxCell = 520.0f;    // canvas units: the largest a picture grows
  float spacing = 50.0f;     // canvas units between pictures
  float top = 110.0f;        // canvas units kept clear at the top (the notch and status strip)
  float bleed = 90.0f;       // canvas units the tap areas reach past the screen's sides and bottom
  float bottom = 70.0f;      // canvas units kept clear of pictures at the bottom (the home bar)
  float rowLook = 0.75f;     // how tall a row looks next to its width, from the camera (0..1]
  float maxTapAspect = 1.6f;  // a tap area is at most this many times as tall as wide

  static void DeclareFields(engine::FieldBuilder<AppGrid>& f) {
    f.Field("maxColumns", &AppGrid::maxColumns)
        .Field("maxCell", &AppGrid::maxCell)
        .Field("spacing", &AppGrid::spacing)
        .Field("top", &AppGrid::top)
        .Field("bleed", &AppGrid::bleed)
        .Field("bottom", &AppGrid::bottom)
        .Field("rowLook", &AppGrid::rowLook)
        .Field("maxTapAspect", &AppGrid::maxTapAspect);
  }

  // One layout: the columns, a tap cell's size, the height of a row of pictures on the
  // screen and a picture's side (canvas units).
  struct Layout {
    int columns = 1;
    engine::Vector2 tap{0, 0};
    float row = 0;
    float picture = 0;
  };
  // The layout for `count` buttons on a screen of `width` x `height` canvas units.
  Layout Cells(int count, float width, float height) const;
  // Places the buttons now (also done after every frame's updates).
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }

 private:
  void Place(engine::GameObject* button, engine::Vector2 at, engine::Vector2 tapAt, const Layout& l) const;
};

}  // namespace Tovrin
