#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Validate.h"

namespace {

// Every template, level, scene, clip, mesh, material and animation the game ships
// loads without an error line.
TEST(AuthoredAssets, EveryShippedFileLoads) {
  engine::LoadProjectSettings();
  engine::Engine eng;
  engine::Resources::UnloadAll();
  const engine::ValidationReport r = engine::ValidateAssets();
  for (const auto& p : r.problems) ADD_FAILURE() << p;
  EXPECT_GT(r.checked, 100);
  engine::Resources::UnloadAll();
}

}  // namespace
