/*
 * Drives the hub and its sound, vibration, data and A/B sample managers through the game fixture,
 * then checks the results in recorded plays, haptic counts, stored preferences, the event list and
 * the log. A test gets its hub either from Hub(), which starts the application's own and steps a
 * frame, or from HubWith(), which builds a bare one around a configuration the test fills in.
 * Plays, haptics and events add up as a test goes on, so later expectations include earlier calls.
 * Repeat limits run on stepped time, so a test has to step past the delta before the same
 * identifier can sound or vibrate again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/net/EventQueue.h"

#include <fstream>

#include "engine/platform/Haptics.h"
#include "game/GameFixture.h"
#include "game/services/SoundElement.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundResourcesManager.h"
#include "game/services/VibrationManager.h"

using namespace Tovrin::Vantro;
using phonerun_test::GameTest;

namespace {

class Services : public GameTest {
 protected:
  // The application's hub, after its first frame.
  TRManager* Hub() {
    // The hub is read after the frame, when its managers are registered and the launch is counted.
    // HubWith() steps no frame, and its launch count still reads 0.
    StartHub();
    Step();
    return hub();
  }
  // A hub made here, on a configuration of the test's own.
  TRManager* HubWith(std::function<void(TRConfig&)> configure) {
    // The fixture owns the configuration and the hub gets a plain pointer to it. A second
    // HubWith() call in one test would free the configuration the first hub points to.
    _config = std::make_unique<TRConfig>();
    configure(*_config);
    auto* h = MakeWith<TRManager>("Hub");
    h->trConfig = _config.get();
    // The configuration is set before any manager is added, so nothing a manager does on creation
    // runs without it. Sound and vibration managers are left out; a test that needs them adds them
    // itself.
    Make("Data", h->transform())->AddComponent<TRDataManager>();
    Make("AB", h->transform())->AddComponent<ABTestingManager>();
    return h;
  }
  size_t Plays(const char* clip) { return device().CountPlays(clip); }
  size_t Felt(engine::HapticPreset p) { return engine::Haptics::Get().Count(p); }

  std::unique_ptr<TRConfig> _config;
};

TEST_F(Services, TheHubComesFromItsTemplateWithEveryManagerRegistered) {
  TRManager* h = Hub();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->gameObject()->scene(), &engine->persistentScene()) << "kept across scene loads";
  EXPECT_TRUE(h->soundManager && h->vibrationManager && h->dataManager && h->abTestingManager);
  EXPECT_TRUE(h->config()->SoundEffect && h->config()->SoundMusic && h->config()->Vibration);
  EXPECT_EQ(h->config()->ABSamples, (std::vector<std::string>{"skin-system", "fix-no-play"}));
  EXPECT_EQ(h->dataManager->GetPlayerLaunchCount(), 1);
  // Further frames show that the count belongs to startup and is not repeated per frame.
  StepFrames(5);
  EXPECT_EQ(h->dataManager->GetPlayerLaunchCount(), 1) << "one launch, one count";
  EXPECT_EQ(h->soundManager->resources()->effects.size(), 24u);
  EXPECT_TRUE(h->soundManager->resources()->musics.count("MainLoop"));
  EXPECT_EQ(BaseManager::TRMANAGER.get(), h);

  StartHub();  // a second hub removes itself
  Step();
  EXPECT_EQ(hub(), h);
  ASSERT_TRUE(h->soundManager && h->vibrationManager && h->dataManager && h->abTestingManager)
      << "the second hub's managers never take the first one's places";
  // A non-null pointer could still belong to the second hub, so the parent is compared as well.
  EXPECT_EQ(h->soundManager->gameObject()->parentObject(), h->gameObject());
  EXPECT_EQ(h->dataManager->GetPlayerLaunchCount(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(Services, AnEffectIdentifierPlaysOnceWithinItsDelta) {
  TRManager* h = Hub();
  // The identifier is the clip name joined with the key. The first call plays as "UIPop", the
  // second falls inside the 0.03 s delta and is dropped, and the third plays as "UIPopb": two
  // plays, two players.
  h->PlayEffect("UIPop", 1, "", 0.03f);
  h->PlayEffect("UIPop", 1, "", 0.03f);
  h->PlayEffect("UIPop", 1, "b", 0.03f);
  Step();
  EXPECT_EQ(Plays("UIPop"), 2u) << "same key once, another key again";
  EXPECT_EQ(h->soundManager->effectCount(), 2u);
  EXPECT_NE(engine::GameObject::Find("AudioSourceEffects-UIPop"), nullptr);
  // 0.05 s is longer than the 0.03 s delta, so "UIPop" may play again.
  StepSeconds(0.05f);
  // This overload takes a pitch after the volume: 0.5 is the volume, 1.5 the pitch.
  h->PlayEffect("UIPop", 0.5f, 1.5f, "", 0.03f);
  Step();
  ASSERT_EQ(Plays("UIPop"), 3u);
  EXPECT_FLOAT_EQ(device().plays().back().pitch, 1.5f);
  EXPECT_FLOAT_EQ(device().plays().back().volume, 0.5f);
  EXPECT_TRUE(device().plays().back().oneShot);
  EXPECT_EQ(h->soundManager->effectCount(), 2u) << "one player per identifier";

  // A player that goes away leaves its identifier free for a new one.
  engine::Object::Destroy(engine::GameObject::Find("AudioSourceEffects-UIPop"));
  StepSeconds(0.05f);
  h->PlayEffect("Jump", 1, "", 0.03f);
  // "UIPopb" is still there and "Jump" is new, so the count is 2 again, now without "UIPop".
  EXPECT_EQ(h->soundManager->effectCount(), 2u);
  EXPECT_EQ(h->soundManager->FindElement("UIPop"), nullptr);
}

TEST_F(Services, APlacedLoopingEffectPlaysAtItsObjectAndGoesAwayWithIt) {
  TRManager* h = Hub();
  engine::GameObject* saw = Make("Saw");
  saw->transform()->SetPosition(engine::Vector3(2, 0, 5));
  SoundManager::SoundEffectSetup setup;
  setup.key = "saw";
  setup.loop = true;
  // The player becomes a child of this transform, which gives it its position and ties its life to
  // the saw.
  setup.spacialParent = saw->transform();
  setup.spacialMaxDistance = 25;
  h->soundManager->PlayEffect("Wind", setup);
  Step();
  // Clip "Wind" and key "saw" give the identifier "Windsaw".
  SoundElement* element = h->soundManager->FindElement("Windsaw");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->transform()->parent(), saw->transform());
  ASSERT_EQ(Plays("Wind"), 1u);
  const auto& play = device().plays().back();
  EXPECT_TRUE(play.loop);
  // A looping effect is not a one-shot, unlike the plain effects above.
  EXPECT_FALSE(play.oneShot);
  EXPECT_FLOAT_EQ(play.spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(play.maxDistance, 25.0f);
  EXPECT_FLOAT_EQ(play.worldPosition.x, 2.0f);
  EXPECT_FLOAT_EQ(play.worldPosition.z, 5.0f);

  // The player dies with the object it was placed on, and its identifier is free again.
  engine::Object::Destroy(saw);
  Step();
  EXPECT_EQ(h->soundManager->FindElement("Windsaw"), nullptr);
  EXPECT_EQ(h->soundManager->effectCount(), 0u);
  // The plain overload builds the same "Windsaw" identifier, so this would find the dead player if
  // its entry had stayed behind.
  h->PlayEffect("Wind", 1, "saw", 0.03f);
  EXPECT_EQ(h->soundManager->effectCount(), 1u);
}

TEST_F(Services, SoundsOffOrMissingCreateNoPlayer) {
  TRManager* h = Hub();
  h->dataManager->SetSoundEffect(false);  // the settings panel's switch
  h->PlayEffect("UIPop", 1, "", 0.03f);
  Step();
  EXPECT_EQ(Plays("UIPop"), 0u);
  EXPECT_EQ(h->soundManager->effectCount(), 0u);
  EXPECT_EQ(engine::GameObject::Find("AudioSourceEffects-UIPop"), nullptr);

  // Sound is on again, so the unknown name is the sole reason that no player appears.
  h->dataManager->SetSoundEffect(true);
  h->PlayEffect("NoSuchEffect", 1, "", 0.03f);
  EXPECT_EQ(log.CountContaining("[SOUNDMANAGER] EFFECT NOT FOUND NoSuchEffect"), 1u);
  EXPECT_EQ(h->soundManager->effectCount(), 0u);
}

TEST_F(Services, AGameThatOffersNoSoundsOrHapticsPlaysNone) {
  TRManager* h = HubWith([](TRConfig& c) {
    c.SoundEffect = false;
    c.Vibration = false;
  });
  // Nothing is switched off in the data manager here, so the silence comes from the configuration
  // alone.
  Make("Sound", h->transform())->AddComponent<SoundManager>();
  Make("Vibration", h->transform())->AddComponent<VibrationManager>();
  h->PlayEffect("UIPop", 1, "", 0.03f);
  h->LightImpact(0.03f, "");
  Step();
  EXPECT_EQ(Plays("UIPop"), 0u);
  EXPECT_EQ(h->soundManager->effectCount(), 0u);
  EXPECT_EQ(Felt(engine::HapticPreset::Light), 0u);
}

TEST_F(Services, TheMusicChannelExistsOnlyOnceMusicIsAskedFor) {
  TRManager* h = Hub();
  // With no music requested yet, these three calls must neither fail nor create the channel.
  h->PauseMusic();
  h->UnPauseMusic();
  h->CheckStartStopMusic();
  EXPECT_EQ(engine::GameObject::Find("AudioSourceMusics"), nullptr);
  h->soundManager->PlayMusic("MainLoop");
  Step();
  auto* music = engine::GameObject::Find("AudioSourceMusics")->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  h->dataManager->SetSoundMusic(false);
  // The switch is stored by the data manager; this call makes the music channel follow it.
  h->CheckStartStopMusic();
  EXPECT_TRUE(music->isPaused());
  h->UnPauseMusic();
  EXPECT_TRUE(music->isPaused()) << "music switched off stays paused";
  h->dataManager->SetSoundMusic(true);
  // The same source resumes, so the pointer taken earlier stays usable.
  h->CheckStartStopMusic();
  EXPECT_FALSE(music->isPaused());
}

TEST_F(Services, ImpactsAreThrottledPerIdentifierAndFollowTheSwitches) {
  TRManager* h = Hub();
  // The second call repeats an identifier within its delta and is dropped, while "gate" has a
  // delta of its own: two light impacts. The soft impact shares the empty identifier with the
  // light one and is still felt, so presets do not block one another.
  h->LightImpact(0.03f, "");
  h->LightImpact(0.03f, "");
  h->LightImpact(0.03f, "gate");
  h->SoftImpact(0.03f, "");
  EXPECT_EQ(Felt(engine::HapticPreset::Light), 2u);
  EXPECT_EQ(Felt(engine::HapticPreset::Soft), 1u);
  StepSeconds(0.05f);
  h->LightImpact(0.03f, "");
  EXPECT_EQ(Felt(engine::HapticPreset::Light), 3u);
  // The strength picks the preset: 0.9 gives Heavy and 0.5 gives Medium. Both use the empty
  // identifier in the same frame and both are felt.
  h->vibrationManager->SmartImpact(0.9f, 0.03f, "");
  h->vibrationManager->SmartImpact(0.5f, 0.03f, "");
  EXPECT_EQ(Felt(engine::HapticPreset::Heavy), 1u);
  EXPECT_EQ(Felt(engine::HapticPreset::Medium), 1u);

  h->dataManager->ToggleVibration();
  // Waiting out the delta leaves the vibration switch as the one reason the next impact is not
  // felt.
  StepSeconds(0.05f);
  h->LightImpact(0.03f, "");
  EXPECT_EQ(Felt(engine::HapticPreset::Light), 3u);
}

TEST_F(Services, StartsAndFinishesAreCountedOncePerRun) {
  TRManager* h = Hub();
  h->OnGameFinished(false, 0);  // no start yet
  EXPECT_EQ(h->dataManager->GetLevelPlayed(), 0);
  h->OnGameStarted(1);
  // A start during a running game is ignored, so the game count stays at 1.
  h->OnGameStarted(1);
  EXPECT_EQ(h->dataManager->GetPlayerGameCount(), 1);
  EXPECT_TRUE(h->HasGameStarted);
  h->OnGameFinished(true, 0);
  // The first finish cleared HasGameStarted, so this one is treated like a finish without a start.
  h->OnGameFinished(true, 0);
  EXPECT_FALSE(h->HasGameStarted);
  EXPECT_EQ(h->dataManager->GetLevelPlayed(), 1);
  EXPECT_EQ(h->dataManager->GetLevelWon(), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_game_started"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_level_finished"), 1);
}

TEST_F(Services, AFreshInstallReadsItsDefaultsAndKeepsItsFirstTimestamp) {
  // Set before the hub is made, because the data manager records the first timestamp as soon as it
  // is added.
  TRDataManager::fixedTimestamp = 1'700'000'000;  // the first launch
  TRManager* h = HubWith([](TRConfig&) {});
  TRDataManager* d = h->dataManager.get();
  EXPECT_TRUE(d->GetVibration() && d->GetSoundEffect() && d->GetSoundMusic());
  EXPECT_EQ(d->GetPlayerLaunchCount() + d->GetPlayerGameCount() + d->GetInterstitialsNb() + d->GetRewardedsNb() +
                d->GetLevelPlayed() + d->GetLevelWon(),
            0);
  EXPECT_EQ(d->GetLanguage(), "EN");
  // "EN" is a fallback returned by the getter; nothing has been stored for the language.
  EXPECT_FALSE(d->HasLanguage());
  EXPECT_TRUE(d->GetGdprAds() && d->GetGdprAnalytics());
  EXPECT_FALSE(d->HasPlayerSample());
  EXPECT_FALSE(d->GetIosConsentFlowShown());
  EXPECT_TRUE(d->GetKelpanRevenue().empty());
  EXPECT_EQ(d->GetAdvertisingId(), "");
  // Read straight from the preferences, to show that the value is on record and not just computed
  // by a getter.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TIMESTAMP1", 0), 1'700'000'000);
  EXPECT_EQ(d->GetDiffTimestamp(), 0);

  TRDataManager::fixedTimestamp = 1'700'000'090;  // a later launch
  // A second data manager on the same preferences acts as the next launch. It keeps the recorded
  // timestamp, so the difference is 1'700'000'090 - 1'700'000'000 = 90.
  auto* later = Make("Later")->AddComponent<TRDataManager>();
  EXPECT_EQ(later->GetInt(TRDataManager::TIMESTAMP, 0), 1'700'000'000);
  EXPECT_EQ(later->GetDiffTimestamp(), 90);
  engine::PlayerPrefs::DeleteKey("TIMESTAMP1");
  EXPECT_EQ(later->GetDiffTimestamp(), 0) << "no first launch on record";

  d->ToggleVibration();
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VIBRATION1", -1), 0);
  d->ToggleVibration();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VIBRATION1", -1), 1);

  // The map is stored as JSON text, so a key with quotes and a space and a whole-number value must
  // survive the round trip.
  d->SetKelpanRevenue({{"banner_demo_FR", 0.001}, {"inter \"x\"", 2}});
  auto revenue = d->GetKelpanRevenue();
  EXPECT_DOUBLE_EQ(revenue["banner_demo_FR"], 0.001);
  EXPECT_DOUBLE_EQ(revenue["inter \"x\""], 2);
  engine::PlayerPrefs::SetString("KELPAN_REVENUE1", "{\"a\": oops}");
  log.Clear();
  // Text that does not parse gives an empty map and one warning instead of an exception. The log
  // was cleared first so that the count covers this read alone.
  EXPECT_TRUE(d->GetKelpanRevenue().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(Services, CountersFireTheirMilestoneEventsOnce) {
  TRDataManager* d = HubWith([](TRConfig&) {})->dataManager.get();
  // Eleven steps pass the milestone at 10 and go one beyond, which shows that events belong to
  // chosen counts and not to every increment.
  for (int i = 0; i < 11; ++i) d->IncrementInterstitialsNb();
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_10_interstitials_watched"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "attribution:10_interstitials_watched"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_11_interstitials_watched"), 0);
  d->IncrementRewardedsNb();
  d->IncrementRewardedsNb();
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_2_rewardeds_watched"), 1);

  // Cleared so that the first three entries below come from the first level played.
  events.clear();
  d->IncrementLevelPlayed(false);
  EXPECT_EQ(d->GetLevelPlayed(), 1);
  EXPECT_EQ(d->GetLevelWon(), 0);
  for (int i = 0; i < 3; ++i) d->IncrementLevelPlayed(true);
  EXPECT_EQ(d->GetLevelPlayed(), 4);
  EXPECT_EQ(d->GetLevelWon(), 3);
  // For one level the milestone goes out first, to attribution and then to analytics, and the
  // finish event follows.
  EXPECT_EQ((std::vector<std::string>(events.begin(), events.begin() + 3)),
            (std::vector<std::string>{"attribution:1_level_played", "tr_1_level_played", "tr_level_finished"}));
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_3_level_reached"), 1);
  // One lost and three won levels: the finish event is sent for either result.
  EXPECT_EQ(std::count(events.begin(), events.end(), "tr_level_finished"), 4);
}

TEST_F(Services, TheDefaultAnalyticsQueuesSchemaEventsBesideTheStore) {
  // Drops the recorder used by the other tests, so events go to the default analytics and its
  // queue.
  Analytics::Set(nullptr);
  TRDataManager* d = HubWith([](TRConfig&) {})->dataManager.get();
  d->IncrementRewardedsNb();
  d->IncrementRewardedsNb();
  engine::EventQueue* q = Analytics::queue();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->folder(), prefs.dir() + "/events");
  // The first increment sends nothing. The second reaches the milestone at 2 and queues it twice,
  // once for attribution and once for analytics.
  EXPECT_EQ(q->openEvents(), 2u);
  // The open events are closed into a batch before the batch is read back.
  q->Seal();
  const auto batch = q->Oldest();
  ASSERT_TRUE(batch && batch->events.size() == 2u);
  const auto first = nlohmann::json::parse(batch->events[0]);
  EXPECT_EQ(first["v"], 1);
  EXPECT_EQ(first["kind"], "attribution");
  EXPECT_EQ(first["event"], "2_rewardeds_watched");
  EXPECT_EQ(first["session"], Analytics::session());
  // Both kinds share one sequence, so the analytics event that follows has number 2.
  EXPECT_EQ(first["seq"], 1);
  EXPECT_EQ(first["player"], TRConfig::deviceKey());
  EXPECT_EQ(first["level"], 0);
  EXPECT_TRUE(first["time"].is_number() && first["t"].is_number());
  const auto second = nlohmann::json::parse(batch->events[1]);
  EXPECT_EQ(second["event"], "tr_2_rewardeds_watched");
  EXPECT_EQ(second["seq"], 2);
  EXPECT_EQ(log.CountContaining("[Analytics] "), 2u);
  Analytics::Set(nullptr);

  // Parameters: strings escaped, numbers bare only when they are numbers.
  const std::string line = EventJson({"analytics", "a\"b", 1.5, 2.0, "s", 3, "p", 4},
                                     {{"level", "3", true}, {"name", "x\ny", false}, {"n", "1}", true}});
  // parse() throws on malformed text, so reaching the next line already shows that the quotes and
  // the newline were escaped.
  const auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["event"], "a\"b");
  EXPECT_EQ(j["params"]["level"], 3);
  EXPECT_EQ(j["params"]["name"], "x\ny");
  EXPECT_EQ(j["params"]["n"], "1}") << "a numeric value that is not a number is quoted";

  // Clocks of any size, a long session: still one whole object.
  for (double t : {0.0, 219760.516, 9.9e14, 1e300, -1e300, std::nan("")}) {
    // With exceptions turned off, a bad line gives a value that is not an object, and the check
    // below can name the clock that caused it. 1e300 needs over 300 digits when written out in
    // full, and NaN has no form in JSON.
    const auto k = nlohmann::json::parse(EventJson({"analytics", "e", 1798931110.128, t, "1926456f9697687d", 193500,
                                                    "970740ac2de5ca550035725fb3919483", 9856}, {}),
                                         nullptr, false);
    ASSERT_TRUE(k.is_object()) << t;
    EXPECT_EQ(k["session"], "1926456f9697687d") << t;
  }
}

TEST_F(Services, PlayersAreAssignedOnceToAVersionedSample) {
  ABTestingManager* ab = HubWith([](TRConfig& c) { c.ABSamples = {"skin-system", " fix-no-play "}; })->abTestingManager.get();
  // A control sample is put first, spaces around names are trimmed and the A/B version is put in
  // front.
  EXPECT_EQ(ab->GetABSamples(), (std::vector<std::string>{"1-control", "1-skin-system", "1-fix-no-play"}));
  EXPECT_FLOAT_EQ(ab->GetABPercent(), 1.0f / 3.0f);
  // Three samples split the range into thirds: 0.2 is below 0.333, 0.5 lies between 0.333 and
  // 0.667, and 0.9 is above that. A draw of exactly 1 lies past the last share and gives the empty
  // sample.
  const struct {
    float r;
    const char* sample;
  } draws[] = {{0.0f, "1-control"}, {0.2f, "1-control"}, {0.5f, "1-skin-system"}, {0.9f, "1-fix-no-play"}, {1.0f, ""}};
  for (const auto& d : draws) {
    // Clearing the stored sample is what allows a new draw; otherwise GenerateSample() keeps the
    // old one.
    ab->SetSample(nullptr);
    EXPECT_FALSE(ab->IsSample());
    ab->GenerateSample(d.r);
    EXPECT_EQ(ab->GetSample(), d.sample) << d.r;
  }
  ab->SetSample(nullptr);
  ab->GenerateSample(0.5f);
  ab->GenerateSample(0.9f);  // the second launch keeps what is stored
  EXPECT_EQ(ab->GetSample(), "1-skin-system");
  // Callers pass the bare name; the version is added and spaces are trimmed before comparing.
  EXPECT_TRUE(ab->IsPlayerSample("skin-system"));
  EXPECT_TRUE(ab->IsPlayerSample("  skin-system "));
  EXPECT_FALSE(ab->IsPlayerSample("fix-no-play"));
  EXPECT_TRUE(ab->IsPlayerSampleContains("skin"));
  EXPECT_EQ(hub()->GetPlayerSample(), "1-skin-system");

  ab->SetSample(nullptr);  // answers are kept for the life of the application
  EXPECT_TRUE(ab->IsPlayerSample("skin-system"));
}

TEST_F(Services, WithoutSamplesNobodyIsInOneAndForcingIsForDevelopmentBuilds) {
  ABTestingManager* ab = HubWith([](TRConfig& c) { c.ABForcedSample = "fix-no-play"; })->abTestingManager.get();
  // Outside a development build the forced sample in the configuration has no effect.
  ABTestingManager::developmentBuild = false;
  EXPECT_TRUE(ab->GetABSamples().empty());
  EXPECT_EQ(ab->GetABPercent(), 0.0f) << "no samples, no share of the players";
  EXPECT_EQ(ab->GetPlayerSample(), "");
  EXPECT_TRUE(ab->IsSample()) << "the empty sample is stored";
  EXPECT_FALSE(ab->IsPlayerSample("skin-system"));
  EXPECT_FALSE(ab->IsPlayerSample("fix-no-play"));

  // A fresh manager is used because the first has already answered with forcing off. The flag is
  // set after the manager is added, so it is read when the sample is asked for.
  auto* dev = Make("AB2")->AddComponent<ABTestingManager>();
  ABTestingManager::developmentBuild = true;
  EXPECT_EQ(dev->GetPlayerSample(), "1-fix-no-play");
  EXPECT_EQ(dev->GetSample(), "") << "the stored sample is left as it was";
}

TEST_F(Services, AnAbVersionBumpLeavesStoredPlayersInNoSampleOfTheNewTest) {
  TRManager* h = HubWith([](TRConfig& c) {
    c.ABSamples = {"skin-system"};
    c.ABVersion = 2;
  });
  // The stored name carries version 1, while the current test's sample is "2-skin-system". The
  // partial match fails too, although the stored text does contain "skin".
  h->dataManager->SetPlayerSample("1-skin-system");
  EXPECT_FALSE(h->abTestingManager->IsPlayerSample("skin-system"));
  EXPECT_FALSE(h->abTestingManager->IsPlayerSampleContains("skin"));
}

}  // namespace
