/*
 * Plays clips through audio sources onto a recording device and checks what reached it. A source's
 * settings are turned into a gain, pitch and position on a voice when it plays, and again as
 * frames step. The device tells which plays were made and which voices are active, while the audio
 * system counts the voices still taken, so tests can see that a voice is given back after a clip
 * ends or its source is disabled or destroyed.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"

using namespace engine;

namespace phonerun_test {
namespace {

TEST_F(AudioTest, OneShotOverlapsTheOneBeforeIt) {
  auto pop = Tone("UIPop", 0.5f);
  AudioSource* src = Source();
  src->PlayOneShot(pop.get());
  StepSeconds(0.2f);
  src->PlayOneShot(pop.get(), 0.5f);
  Step();

  ASSERT_EQ(device().plays().size(), 2u);
  const auto& first = device().plays()[0];
  const auto& second = device().plays()[1];
  EXPECT_TRUE(first.oneShot && second.oneShot);
  EXPECT_NE(first.voice, second.voice);
  EXPECT_FLOAT_EQ(second.volume, 0.5f);
  EXPECT_EQ(device().ActiveVoices(), 2) << "the second one-shot must not cut the first";
  EXPECT_FALSE(src->isPlaying()) << "one-shots are not the source's main clip";
  EXPECT_TRUE(src->isSounding());

  // The first started at 0 and ends at 0.5 s; the second started at 0.2 s and ends at 0.7 s. The
  // time is now about 0.57 s, between the two ends.
  StepSeconds(0.35f);  // the first has ended, the second still sounds
  EXPECT_EQ(device().ActiveVoices(), 1);
  StepSeconds(0.3f);
  EXPECT_FALSE(src->isSounding());
  EXPECT_EQ(AudioSystem::Get().busyVoices(), 0) << "finished one-shots give their voices back";
}

TEST_F(AudioTest, VolumeAndPitchReachTheVoice) {
  auto clip = Tone("Woosh", 2.0f);
  AudioSource* src = Source();
  src->clip = clip.get();
  src->volume = 0.35f;
  src->pitch = 1.5f;
  src->Play();
  ASSERT_EQ(device().plays().size(), 1u);
  const auto& p = device().plays()[0];
  EXPECT_EQ(p.clip, "Woosh");
  EXPECT_EQ(p.source, "Speaker");
  EXPECT_FLOAT_EQ(p.volume, 0.35f);
  EXPECT_FLOAT_EQ(p.pitch, 1.5f);
  EXPECT_FALSE(p.oneShot);
  // Read without a step in between: the first mix is in place as soon as Play returns.
  EXPECT_FLOAT_EQ(device().MixOf(p.voice).gain, 0.35f);

  // Changes while playing reach the voice at the end of the frame.
  src->volume = 0.8f;
  src->pitch = 0.75f;
  Step();
  EXPECT_FLOAT_EQ(device().MixOf(p.voice).gain, 0.8f);
  EXPECT_FLOAT_EQ(device().MixOf(p.voice).pitch, 0.75f);

  // Pitch is playback speed: one second of frames at 0.75 plays 0.75 s of clip.
  const float before = src->time();
  // The clip lasts 2 s, so this second of play stays clear of its end.
  StepSeconds(1.0f);
  EXPECT_NEAR(src->time() - before, 0.75f, 0.02f);

  src->mute = true;
  Step();
  // Muting takes the gain to zero while the source's own volume stays at 0.8.
  EXPECT_FLOAT_EQ(device().MixOf(p.voice).gain, 0.0f);
}

TEST_F(AudioTest, PauseHoldsEveryVoiceAndUnPauseResumes) {
  auto music = Tone("Loop", 1.0f);
  auto pop = Tone("UIPop", 0.5f);
  AudioSource* src = Source();
  src->clip = music.get();
  src->loop = true;
  src->Play();
  src->PlayOneShot(pop.get());
  StepSeconds(0.25f);
  ASSERT_TRUE(src->isPlaying());

  src->Pause();
  // Read after the pause, so any movement in the next 2 s would show.
  const float at = src->time();
  StepSeconds(2.0f);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  EXPECT_FLOAT_EQ(src->time(), at) << "a paused clip does not move";
  EXPECT_EQ(device().ActiveVoices(), 2) << "paused voices are kept";

  src->UnPause();
  // The one-shot had about 0.25 s left when paused, so it ends in this stretch, while the 1 s loop
  // wraps round.
  StepSeconds(1.5f);
  EXPECT_TRUE(src->isPlaying()) << "a looping clip plays on";
  EXPECT_FALSE(device().IsActive(device().plays()[1].voice)) << "the one-shot ended after it resumed";

  size_t pauses = 0, unpauses = 0;
  for (const auto& e : device().events()) {
    // The comparison counts as 0 or 1, so each sum is the number of matching events.
    pauses += e.action == RecordingAudioBackend::Action::Pause;
    unpauses += e.action == RecordingAudioBackend::Action::UnPause;
  }
  // Pausing goes to the device once for each voice: one for the main clip, one for the one-shot.
  EXPECT_EQ(pauses, 2u);
  EXPECT_EQ(unpauses, 2u);
}

TEST_F(AudioTest, ClipEndsUnlessLooping) {
  auto clip = Tone("Jump", 0.3f);
  AudioSource* once = Source("Once");
  AudioSource* looped = Source("Looped");
  once->clip = clip.get();
  looped->clip = clip.get();
  looped->loop = true;
  once->Play();
  looped->Play();
  StepSeconds(1.0f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  // After 1 s the 0.3 s clip is in its fourth round, about 0.1 s in; time gives the place in the
  // clip, not the total played.
  EXPECT_LT(looped->time(), 0.3f);

  // Play again restarts the main clip on one voice, not a second one.
  looped->Play();
  Step();
  // Only the looping source still holds a voice, as the other gave its own back when its clip
  // ended.
  EXPECT_EQ(AudioSystem::Get().busyVoices(), 1);
}

TEST_F(AudioTest, PlayOnAwakeAndDisableStop) {
  auto clip = Tone("Wind", 5.0f);
  GameObject* go = Make("Wind");
  // Made inactive before the source is added, so that it cannot start on awake before it has a
  // clip.
  go->SetActive(false);
  auto* src = go->AddComponent<AudioSource>();
  src->clip = clip.get();
  EXPECT_TRUE(device().plays().empty());
  go->SetActive(true);  // playOnAwake (the default) starts it when enabled
  EXPECT_EQ(device().CountPlays("Wind"), 1u);
  EXPECT_TRUE(src->isPlaying());

  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  // Disabling frees the voice at once, with no step needed.
  EXPECT_EQ(AudioSystem::Get().busyVoices(), 0);

  log.Clear();
  src->Play();  // refused while disabled, with one line
  EXPECT_EQ(device().CountPlays("Wind"), 1u);
  EXPECT_EQ(log.CountContaining("disabled audio source"), 1u);
}

TEST_F(AudioTest, DestroyedSourceFreesItsVoices) {
  auto clip = Tone("Fire", 3.0f);
  AudioSource* src = Source();
  src->clip = clip.get();
  src->Play();
  // The same clip may sound twice from one source: the main clip and the one-shot each take a
  // voice.
  src->PlayOneShot(clip.get());
  EXPECT_EQ(AudioSystem::Get().busyVoices(), 2);
  Object::Destroy(src->gameObject());
  // Destruction is completed by the step, and the voices are counted after it.
  Step();
  EXPECT_EQ(AudioSystem::Get().busyVoices(), 0);
  EXPECT_EQ(device().ActiveVoices(), 0);
}

TEST_F(AudioTest, MissingClipIsLoggedAndIgnored) {
  AudioSource* src = Source();
  src->Play();
  src->PlayOneShot(nullptr);
  EXPECT_TRUE(device().plays().empty());
  // One warning for playing without a clip and one for the null one-shot.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(AudioTest, OldestOneShotGivesWayWhenEveryVoiceIsBusy) {
  auto clip = Tone("Shoot", 0.9f);
  AudioSource* src = Source();
  const int voices = device().voiceCount();
  // Runs one time more than there are voices. With 4 voices the fifth play would take over the
  // first one's voice. No time passes in the loop, so none can have ended, and age can only come
  // from the order of play.
  for (int i = 0; i <= voices; ++i) src->PlayOneShot(clip.get());
  const auto& plays = device().plays();
  ASSERT_EQ(plays.size(), static_cast<size_t>(voices + 1));
  EXPECT_EQ(plays.back().voice, plays.front().voice) << "the newest play takes the oldest one-shot's voice";
  EXPECT_EQ(AudioSystem::Get().busyVoices(), voices);
}

TEST_F(AudioTest, SpatialSoundIsPlacedAndRolledOffFromTheListener) {
  auto clip = Tone("Nuke", 2.0f);
  auto* cam = MakeWith<AudioListener>("Camera");
  cam->transform()->SetPosition({0, 0, -10});
  AudioSource* src = Source();
  src->clip = clip.get();
  src->spatialBlend = 1.0f;
  src->maxDistance = 20.0f;
  src->rolloffMode = AudioRolloffMode::Custom;
  // Keys pair a fraction of maxDistance with a gain, so 0.5 stands for 10 m here.
  src->customRolloff = {{0.0f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}};
  src->transform()->SetPosition({10, 0, -10});  // 10 m to the listener's right: half of maxDistance
  src->Play();
  const int v = device().plays()[0].voice;
  // 10 m out of 20 is 0.5 on the curve, where the gain is 0.2.
  EXPECT_NEAR(device().MixOf(v).gain, 0.2f, 1e-5f);
  EXPECT_NEAR(device().MixOf(v).position.x, 10.0f, 1e-4f);

  // The source follows its transform; the listener turning round puts it on the left.
  src->transform()->SetPosition({15, 0, -10});
  cam->transform()->SetEulerAngles({0, 180, 0});
  Step();
  // 15 m out of 20 is 0.75, halfway between the keys 0.2 and 0, which gives 0.1.
  EXPECT_NEAR(device().MixOf(v).gain, 0.1f, 1e-5f);
  // Positions are given as the listener hears them, so its half turn changes the sign of x.
  EXPECT_NEAR(device().MixOf(v).position.x, -15.0f, 1e-3f);

  // Half blended: halfway between flat and placed.
  src->spatialBlend = 0.5f;
  Step();
  // Flat gain is 1 and placed gain 0.1, so the middle is 0.55. The position shrinks towards the
  // listener in the same way, from -15 to -7.5.
  EXPECT_NEAR(device().MixOf(v).gain, 0.55f, 1e-5f);
  EXPECT_NEAR(device().MixOf(v).position.x, -7.5f, 1e-3f);

  // Without a listener the ears are at the origin.
  Object::Destroy(cam->gameObject());
  src->spatialBlend = 1.0f;
  StepFrames(2);  // gone at the end of the first
  // The source is at x = 15, so with the turned listener gone it is on the right again.
  EXPECT_GT(device().MixOf(v).position.x, 0.0f);
}

TEST_F(AudioTest, RolloffCurves) {
  AudioSource* src = Source();
  src->minDistance = 1.0f;
  src->maxDistance = 10.0f;
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float gain;
  };
  // Logarithmic is minDistance over distance, held to the range between the two limits: 1 / 4
  // gives 0.25, 0.5 m gives full gain, and 50 m counts as 10 and gives 0.1. Linear falls from 1 to
  // 0 between the limits: (10 - 5.5) / 9 = 0.5. The default custom curve gives 0.75 at a quarter
  // of maxDistance.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 0.5f, 1.0f},  {AudioRolloffMode::Logarithmic, 4.0f, 0.25f},
      {AudioRolloffMode::Logarithmic, 50.0f, 0.1f}, {AudioRolloffMode::Linear, 1.0f, 1.0f},
      {AudioRolloffMode::Linear, 5.5f, 0.5f},       {AudioRolloffMode::Linear, 12.0f, 0.0f},
      {AudioRolloffMode::Custom, 0.0f, 1.0f},       {AudioRolloffMode::Custom, 2.5f, 0.75f},
      {AudioRolloffMode::Custom, 30.0f, 0.0f},
  };
  for (const Case& c : cases) {
    src->rolloffMode = c.mode;
    // The gain is worked out from the source's settings alone, so no clip, listener or step is
    // needed.
    EXPECT_NEAR(src->RolloffGain(c.distance), c.gain, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
  }
  src->customRolloff.clear();
  EXPECT_FLOAT_EQ(src->RolloffGain(5.0f), 1.0f) << "an empty curve does not silence";
}

TEST_F(AudioTest, ApplicationPauseHoldsTheDevice) {
  auto clip = Tone("Plane", 2.0f);
  AudioSource* src = Source();
  src->clip = clip.get();
  src->Play();
  Step();
  // The step before this has moved the clip on, so the time held is that of a sound under way.
  const float at = src->time();
  engine->SetPaused(true);
  device().Advance(1.0f);  // a device asked to advance while held does not move
  EXPECT_FLOAT_EQ(src->time(), at);
  engine->SetPaused(false);
  Step();
  // The clip goes on from where it was held; a restart would not pass this check so surely after a
  // single step.
  EXPECT_GT(src->time(), at);
}

}  // namespace
}  // namespace phonerun_test
