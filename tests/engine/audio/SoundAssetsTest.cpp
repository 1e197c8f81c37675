// The game's authored sounds: every effect it plays by name exists, loads, is
// short (a second at most, the fireworks aside) and is neither silent nor clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "AudioFixture.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace phonerun_test {
namespace {

const std::string& SoundsRoot() {
  static const std::string root = std::string(PHONERUN_ASSETS_DIR) + "/Resources/Sounds/";
  return root;
}

int Peak(const AudioClip& c) {
  int peak = 0;
  for (int16_t s : c.data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST_F(AudioTest, EveryEffectTheGamePlaysIsAShortCleanClip) {
  const char* names[] = {"UIPop", "Woosh",    "WooshSmall", "GateTaken", "BubblePop", "Fire",     "GPS",
                         "Jump",  "Landscape", "Woosh2",    "Plane",     "Photo",     "Shape",    "Wind",
                         "TimeStop", "TimeResume", "Shoot", "Nuke",      "Death",     "BreakableWall", "Fireworks",
                         "FireBallHit", "Thunder", "CharaBurst"};
  for (const char* name : names) {
    auto clip = AudioClip::LoadWav(SoundsRoot() + "Effects/" + name + ".wav");
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->length(), 0.05f) << name;
    if (std::string(name) == "Fireworks") EXPECT_LT(clip->length(), 3.0f) << name;
    else EXPECT_LT(clip->length(), 1.0f) << name;
    const int peak = Peak(*clip);
    EXPECT_GT(peak, 32767 / 3) << name << " is too quiet";
    EXPECT_LT(peak, 32767) << name << " clips";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // The same clips by resource path, as the sound manager loads them.
  const auto effects = Resources::LoadAll<AudioClip>("Sounds/Effects");
  EXPECT_EQ(effects.size(), std::size(names));
  AudioClip* pop = Resources::Load<AudioClip>("Sounds/Effects/UIPop");
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->name, "UIPop");
  EXPECT_EQ(Resources::LoadAll<AudioClip>("Sounds/Musics").size(), 2u);
}

TEST_F(AudioTest, MusicLoopsStartAndEndQuietly) {
  for (const char* name : {"MainLoop", "RunLoop"}) {
    auto music = AudioClip::LoadWav(SoundsRoot() + "Musics/" + name + ".wav");
    ASSERT_TRUE(music) << name;
    EXPECT_GT(music->length(), 4.0f) << name;
    const auto& d = music->data();
    // The loop point joins the end to the start: both near silence, no click.
    EXPECT_LT(std::abs(d.front() - d.back()), 2000) << name;
    EXPECT_GT(Peak(*music), 32767 / 3) << name;
    EXPECT_LT(Peak(*music), 32767) << name << " clips";
  }
}

}  // namespace
}  // namespace phonerun_test
