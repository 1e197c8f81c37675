// The fixture of the game's tests: the engine fixture (fresh engine, a store of
// its own, a log capture) plus the recording audio device, the real assets, an
// analytics recorder, and helpers that start the service hub and the game scene
// the way the application does.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/TRBootstrapper.h"
#include "game/services/ABTestingManager.h"
#include "game/services/Analytics.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace phonerun_test {

// Keeps every analytics and attribution event a test causes.
class AnalyticsRecorder : public Tovrin::Vantro::IAnalytics {
 public:
  explicit AnalyticsRecorder(std::vector<std::string>& out) : _out(out) {}
  void Event(std::string_view name, const std::vector<Tovrin::Vantro::AnalyticsParam>&) override {
    _out.emplace_back(name);
  }
  void AttributionEvent(std::string_view name) override { _out.push_back("attribution:" + std::string(name)); }

 private:
  std::vector<std::string>& _out;
};

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::AudioSystem::SetBackendFactory([] { return std::make_unique<engine::RecordingAudioBackend>(); });
    engine::Resources::SetAssetsRoot("");
    engine::Resources::UnloadAll();
    engine::LoadProjectSettings();  // the maps' layers
    EngineTest::SetUp();
    Tovrin::Vantro::Analytics::Set(std::make_unique<AnalyticsRecorder>(events));
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Resources::UnloadAll();
    Tovrin::Vantro::Analytics::Set(nullptr);
    Tovrin::Vantro::ABTestingManager::developmentBuild.reset();
    Tovrin::Vantro::TRDataManager::fixedTimestamp.reset();
    engine::AudioSystem::SetBackendFactory(nullptr);
  }

  // The application's start: the hub before the first scene, then the game scene.
  void StartHub() { Tovrin::TRBootstrapper::ExecuteTRManager(); }
  void StartGame() {
    StartHub();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
  }

  static Tovrin::Vantro::TRManager* hub() { return Tovrin::Vantro::TRManager::instance.get(); }
  static Tovrin::Game* game() { return Tovrin::TRBehaviour::game().get(); }
  static Tovrin::DataManager* data() { return Tovrin::TRBehaviour::dataManager().get(); }
  static Tovrin::ResourcesManager* loader() { return Tovrin::TRBehaviour::resourcesManager().get(); }

  // The maps under the game object that are not on their way out.
  std::vector<Tovrin::Map*> LiveMaps() const {
    std::vector<Tovrin::Map*> out;
    if (Tovrin::Game* g = game())
      for (const auto& ch : g->gameObject()->children())
        if (auto* m = ch->GetComponent<Tovrin::Map>(); m && !ch->isDestroyed()) out.push_back(m);
    return out;
  }
  std::string MapName() const {
    auto maps = LiveMaps();
    return maps.size() == 1 ? maps[0]->gameObject()->name : "(" + std::to_string(maps.size()) + " maps)";
  }

  engine::RecordingAudioBackend& device() {
    return *engine::AudioSystem::Get().backendAs<engine::RecordingAudioBackend>();
  }

  std::vector<std::string> events;
};

}  // namespace phonerun_test
