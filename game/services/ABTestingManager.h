// ABTestingManager: assigns the player once to one sample of the configured A/B
// test (stored with the test version in front: "1-skin-system") and answers
// whether the player belongs to a named sample. Answers are kept per name.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class ABTestingManager : public BaseManager {
  PR_OBJECT(ABTestingManager, BaseManager)

  // The stored sample's key, kept with the rest of the service data.
  static const char* const PLAYER_SAMPLE;
  static constexpr const char* CONTROL = "control";

  std::string GetPlayerSample();
  bool IsPlayerSample(std::string_view name);
  bool IsPlayerSampleContains(std::string_view text);
  static bool ABSamplesContain(const std::vector<std::string>& abSamples, std::string_view test);
  std::string ConvertSample(std::string_view name, bool allVersion) const;

  // "control" and the configured samples, each with the version in front; empty
  // when no samples are configured.
  std::vector<std::string> GetABSamples() const;
  float GetABPercent() const;
  // Assigns a sample unless one is stored: with r uniform in [0, 1], the first i
  // with r < (i + 1) / n.
  void GenerateSample();
  void GenerateSample(float r);
  std::string GetSample() const;
  void SetSample(const std::string* sample);
  bool IsSample() const;

  // Whether this is a development build, where a sample may be forced: the build
  // type unless a test says otherwise.
  static inline std::optional<bool> developmentBuild;
  static bool IsDevelopmentBuild();

 protected:
  void Awake() override;
  void Start() override;

 private:
  unsigned Version() const;
  std::unordered_map<std::string, bool> _results;
  std::string _sample;
  bool _hasSample = false;
};

}  // namespace Tovrin::Vantro
