// The music as a player hears it: the home menu's loop from the first frame, the
// run's livelier loop in a run, the settings panel's switch obeyed at once both
// ways, silence under every ad and in the background, and fades rather than cuts
// where the music starts, comes back or changes track. Ads come from the demo
// network through the real ads manager; the switch is tapped on the panel.
#include <gtest/gtest.h>

#include "engine/ads/DemoAdNetwork.h"
#include "engine/audio/AudioSource.h"
#include "game/MenuFixture.h"
#include "game/menus/Menus.h"
#include "game/services/AdsManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"

using namespace Tovrin;
using Vantro::SoundManager;

namespace {

class Music : public phonerun_test::MenuTest {
 protected:
  SoundManager* sound() { return hub()->soundManager.get(); }
  engine::AudioSource* channel() { return sound()->musicChannel(); }
  // Sounding now: playing, not held, and the device not paused.
  bool Heard() { return channel() && channel()->isPlaying() && !device().devicePaused() && channel()->volume > 0; }
  void ExpectPlaying(std::string_view clip) {
    ASSERT_NE(channel(), nullptr);
    EXPECT_EQ(sound()->musicName(), clip);
    EXPECT_TRUE(Heard());
    EXPECT_FLOAT_EQ(channel()->volume, SoundManager::MUSIC_VOLUME) << "faded all the way in";
  }
  void TapMusicSwitch() {
    Vantro::SettingManager* panel = hub()->settingManager.get();
    if (!panel->isShown()) panel->Show();
    Step();
    Tap(panel->bSoundMusic.get());
  }
};

TEST_F(Music, HomeAndRunsHaveTheirLoopsAndTheSwitchActsAtOnce) {
  // The Part's interval alone, so that an interstitial shows early in this session.
  auto& config = *engine::Resources::Load<Vantro::TRConfig>("TRConfig");
  config.InterstitialFirstLevel = 0;
  config.InterstitialSessionDelay = 0;
  Start();
  ExpectPlaying(SoundManager::MUSIC_HOME);
  ASSERT_EQ(device().CountPlays(SoundManager::MUSIC_HOME), 1u);
  for (const auto& p : device().plays()) {
    if (p.clip == SoundManager::MUSIC_HOME) {
      EXPECT_TRUE(p.loop && !p.oneShot) << "a loop on the music channel";
    }
  }

  // Off on the settings panel: silent at once; on again: back, fading in.
  TapMusicSwitch();
  EXPECT_FALSE(hub()->dataManager->GetSoundMusic());
  EXPECT_FALSE(Heard()) << "off means silent at once";
  StepSeconds(1.0f);
  EXPECT_FALSE(Heard());
  TapMusicSwitch();
  EXPECT_TRUE(channel()->isPlaying());
  StepFrames(3);
  EXPECT_GT(channel()->volume, 0.0f);
  EXPECT_LT(channel()->volume, SoundManager::MUSIC_VOLUME) << "a fade, not a cut";
  StepSeconds(SoundManager::MUSIC_FADE);
  ExpectPlaying(SoundManager::MUSIC_HOME);
  hub()->settingManager->Hide();

  // The run has its own loop: the home's fades out, then the run's fades in.
  Play();
  EXPECT_EQ(sound()->musicName(), SoundManager::MUSIC_RUN);
  StepSeconds(2 * SoundManager::MUSIC_FADE + 0.1f);
  ExpectPlaying(SoundManager::MUSIC_RUN);

  // A rewarded ad (skip) holds the music; it comes back after.
  Tap(inRun()->bSkip.get());
  Step();
  ASSERT_TRUE(ads()->rewardedVisible);
  EXPECT_FALSE(Heard());
  StepSeconds(5.5f);
  ASSERT_FALSE(ads()->rewardedVisible);
  ASSERT_EQ(game()->state(), States::Win);
  StepSeconds(SoundManager::MUSIC_FADE);
  ExpectPlaying(SoundManager::MUSIC_RUN);

  // An interstitial on the way home holds it too; home's loop follows it.
  StepSeconds(ads()->delayInterstitial() + 0.1f);
  game()->SetState(States::Home);
  Step();
  Tap(home()->bPlay.get());
  Step();
  ASSERT_TRUE(ads()->interstitialVisible);
  EXPECT_FALSE(Heard());
  StepSeconds(3.5f);
  ASSERT_FALSE(ads()->interstitialVisible);
  ASSERT_EQ(game()->state(), States::Playing);
  StepSeconds(2 * SoundManager::MUSIC_FADE + 0.1f);
  ExpectPlaying(SoundManager::MUSIC_RUN);

  // The background silences the whole device; back, the music goes on.
  engine->SetPaused(true);
  EXPECT_FALSE(Heard());
  engine->SetPaused(false);
  EXPECT_TRUE(Heard());
}

TEST_F(Music, BackHomeDuringTheChangeOfTrackKeepsTheHomeLoopGoing) {
  Start();
  ExpectPlaying(SoundManager::MUSIC_HOME);
  Play();
  StepSeconds(0.2f);  // the home loop is fading out toward the run's
  Tap(inRun()->bBack.get());
  ASSERT_EQ(game()->state(), States::Home);
  StepSeconds(SoundManager::MUSIC_FADE + 0.1f);
  ExpectPlaying(SoundManager::MUSIC_HOME);
  EXPECT_EQ(device().CountPlays(SoundManager::MUSIC_HOME), 1u) << "not started over";
  EXPECT_EQ(device().CountPlays(SoundManager::MUSIC_RUN), 0u);
}

TEST_F(Music, MusicSwitchedOffStaysOffThroughAdsAndTracks) {
  engine::PlayerPrefs::SetInt("SOUNDMUSIC1", 0);
  Start();
  ASSERT_FALSE(hub()->dataManager->GetSoundMusic());
  EXPECT_FALSE(Heard());
  EXPECT_EQ(device().CountPlays(SoundManager::MUSIC_HOME), 0u) << "nothing plays while it is off";
  Play();
  StepSeconds(1.5f);
  Tap(inRun()->bSkip.get());
  StepSeconds(6.0f);
  EXPECT_FALSE(Heard()) << "an ad's close does not turn it on";
  EXPECT_EQ(device().CountPlays(SoundManager::MUSIC_RUN), 0u);
  TapMusicSwitch();
  EXPECT_TRUE(channel()->isPlaying());
  EXPECT_EQ(sound()->musicName(), SoundManager::MUSIC_RUN) << "the track of where the player is";
}

}  // namespace
