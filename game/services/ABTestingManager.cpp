/*
 * Puts the player into one A/B sample, keeps that choice through the data manager and answers
 * questions about it. GetPlayerSample is the way in: its first call draws a sample if none is
 * stored, then caches the result, and the two query methods build on it. Names carry the config
 * version as a prefix, so a sample stored under another version stays in place but matches no
 * current name. SetSample changes the stored value and leaves the caches alone.
 */
#include "game/services/ABTestingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DeviceServices.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(ABTestingManager)

const char* const ABTestingManager::PLAYER_SAMPLE = TRDataManager::AB_PLAYER_SAMPLE;

namespace {

std::string_view Trim(std::string_view s) {
  // The result is a view into the caller's text, so it must not outlive it; text of only
  // whitespace gives an empty view.
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

void ABTestingManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->abTestingManager = this;
}

void ABTestingManager::Start() {
  const TRManager* hub = TRMANAGER.get();
  if (hub && hub->config()->ABDebugLog) engine::Debug::Log("[AB Testing] : " + GetPlayerSample());
}

bool ABTestingManager::IsDevelopmentBuild() {
  return developmentBuild ? *developmentBuild : engine::DeviceServices::IsDevelopmentBuild();
}

unsigned ABTestingManager::Version() const {
  const TRManager* hub = TRMANAGER.get();
  return hub ? hub->config()->abVersion() : 1u;
}

// At version 2, " Red " becomes "2-Red", or plain "Red" when allVersion is set.
std::string ABTestingManager::ConvertSample(std::string_view name, bool allVersion) const {
  if (allVersion) return std::string(Trim(name));
  return std::to_string(Version()) + "-" + std::string(Trim(name));
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
  std::vector<std::string> out;
  const TRManager* hub = TRMANAGER.get();
  // Without configured samples there is no test at all, so the control group is left out too.
  if (!hub || hub->config()->ABSamples.empty()) return out;
  out.push_back(ConvertSample(CONTROL, false));
  for (const auto& s : hub->config()->ABSamples) out.push_back(ConvertSample(s, false));
  return out;
}

float ABTestingManager::GetABPercent() const {
  const size_t n = GetABSamples().size();
  return n == 0 ? 0.0f : 1.0f / static_cast<float>(n);
}

bool ABTestingManager::ABSamplesContain(const std::vector<std::string>& abSamples, std::string_view test) {
  for (const auto& s : abSamples)
    if (s == test) return true;
  return false;
}

void ABTestingManager::GenerateSample() { GenerateSample(engine::Random::value()); }

// Splits 0..1 into equal shares: with three samples, r = 0.5 fails 1/3 but is below 2/3, so the
// second is chosen. A stored sample is never redrawn.
void ABTestingManager::GenerateSample(float r) {
  if (IsSample()) return;
  const std::vector<std::string> list = GetABSamples();
  const size_t n = list.size();
  std::string chosen;
  for (size_t i = 0; i < n; ++i)
    if (r < static_cast<float>(i + 1) / static_cast<float>(n)) {
      chosen = list[i];
      break;
    }
  SetSample(&chosen);
}

std::string ABTestingManager::GetSample() const {
  const TRManager* hub = TRMANAGER.get();
  return hub && hub->dataManager ? hub->dataManager->GetPlayerSample() : std::string();
}

// A null pointer deletes the stored sample, while an empty string is stored as a value.
void ABTestingManager::SetSample(const std::string* sample) {
  const TRManager* hub = TRMANAGER.get();
  if (!hub || !hub->dataManager) return;
  if (sample) hub->dataManager->SetPlayerSample(*sample);
  else hub->dataManager->DeletePlayerSample();
}

bool ABTestingManager::IsSample() const {
  const TRManager* hub = TRMANAGER.get();
  return hub && hub->dataManager && hub->dataManager->HasPlayerSample();
}

std::string ABTestingManager::GetPlayerSample() {
  if (_hasSample) return _sample;
  GenerateSample();
  _sample = GetSample();
  _hasSample = true;
  const TRManager* hub = TRMANAGER.get();
  // The forced sample replaces only the cached copy; the drawn one stays in storage.
  if (IsDevelopmentBuild() && hub && !hub->config()->ABForcedSample.empty())
    _sample = ConvertSample(hub->config()->ABForcedSample, false);
  return _sample;
}

bool ABTestingManager::IsPlayerSample(std::string_view name) {
  if (auto it = _results.find(std::string(name)); it != _results.end()) return it->second;
  const bool answer = GetPlayerSample() == ConvertSample(name, false);
  _results.emplace(std::string(name), answer);
  return answer;
}

bool ABTestingManager::IsPlayerSampleContains(std::string_view text) {
  const std::string sample = GetPlayerSample();
  const std::string prefix = std::to_string(Version()) + "-";
  // The dash is part of the comparison so that version 1 does not accept "12-Red".
  if (sample.compare(0, prefix.size(), prefix) != 0) return false;
  return sample.find(text) != std::string::npos;
}

}  // namespace Tovrin::Vantro
