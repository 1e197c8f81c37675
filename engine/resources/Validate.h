// Loads every authored file once, as the game would, and collects what went wrong:
// templates (any JSON object tree under Resources/), scenes (Scenes/*.json), and
// every asset file a registered loader reads. Data records (configuration, text
// tables) only need to be valid JSON. Used by `phonerun-tool validate` and a test.
#pragma once
#include <string>
#include <vector>

namespace engine {

struct ValidationReport {
  int checked = 0;
  std::vector<std::string> problems;  // one line each: the file and what was logged
  bool ok() const { return problems.empty(); }
};

ValidationReport ValidateAssets();

}  // namespace engine
