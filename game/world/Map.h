// Map: one level, the live copy of a "Maps/MapN" template under the game object.
// When created it resets the player and the camera and gathers its obstacles and
// side-road groups (the direct children of their containers); on its first frame it
// announces itself to the game and sinks and hides the side roads until an app
// raises them.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "game/foundation/TRBehaviour.h"

namespace Tovrin {

class Map : public TRBehaviour {
  PR_OBJECT(Map, TRBehaviour)

  static constexpr float SIDEROAD_HIDDEN_Y = -2.0f;
  // The most gates and canvases a level may hold: each gate carries its app's
  // pictures on canvases of its own, and every canvas is laid out, sorted and drawn
  // each frame. The busiest shipped level has 20 gates and 29 canvases; ten thousand
  // gates cost seconds a frame, and even 40 in view at once halve the frame rate of
  // a software renderer.
  static constexpr int MAX_GATES = 50;
  static constexpr int MAX_CANVASES = 100;

  engine::Ref<engine::Transform> ground;
  engine::Ref<engine::Transform> obstaclesParent;
  engine::Ref<engine::Transform> sideroadsParent;
  engine::Ref<engine::Transform> gatesParent;
  std::vector<engine::Ref<engine::GameObject>> obstacles;
  std::vector<engine::Ref<engine::GameObject>> sideroads;

  static void DeclareFields(engine::FieldBuilder<Map>& f) {
    f.Field("ground", &Map::ground)
        .Field("obstaclesParent", &Map::obstaclesParent)
        .Field("sideroadsParent", &Map::sideroadsParent)
        .Field("gatesParent", &Map::gatesParent);
  }

  // The live obstacle nearest to `from` (the first of equals, in list order) that lies
  // more than `minAhead` beyond it along the road and less than `range` from it, and
  // that `accept` takes when given; none otherwise. Obstacles on their way out, or
  // kept off the road by the difficulty filter, are never found.
  engine::GameObject* NearestObstacle(const engine::Vector3& from, float minAhead, float range,
                                      bool (*accept)(engine::GameObject*) = nullptr) const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  static void Gather(const engine::Ref<engine::Transform>& parent, std::vector<engine::Ref<engine::GameObject>>& out);
};

}  // namespace Tovrin
