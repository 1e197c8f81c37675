// SoundManager: sound effects by clip name with a per-identifier throttle, and the
// music channel. An identifier is the effect name followed by a key; one effect
// player object is kept per identifier and plays overlapping one-shots. Nothing
// plays when the configuration does not offer sound effects or the player has
// switched them off in the settings.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/services/BaseManager.h"

namespace Tovrin::Vantro {

class SoundElement;
class SoundResourcesManager;

class SoundManager : public BaseManager {
  PR_OBJECT(SoundManager, BaseManager)

  struct SoundEffectSetup {
    float delta = 0.03f;  // minimum time between two plays of one identifier, seconds
    std::string key;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    engine::Ref<engine::Transform> spacialParent;
    float spacialMaxDistance = 10.0f;
  };

  // Every effect the game plays, by clip name under "Sounds/Effects". Validation
  // checks that each has its clip; a call with a name missing here goes unchecked.
  static constexpr std::array<std::string_view, 22> GAME_EFFECTS = {
      "UIPop", "Woosh",  "WooshSmall", "GateTaken", "BubblePop", "Fire",  "GPS",
      "Jump",  "Landscape", "Woosh2", "Plane",     "Photo",     "Shape", "Wind",
      "TimeStop", "TimeResume", "Shoot", "Nuke", "Death", "BreakableWall", "Fireworks",
      "CharaBurst"};
  // The music clips the game plays by name under "Sounds/Musics": the home
  // menu's loop and the livelier one of a run.
  static constexpr const char* MUSIC_HOME = "MainLoop";
  static constexpr const char* MUSIC_RUN = "RunLoop";
  static constexpr std::array<std::string_view, 2> GAME_MUSICS = {MUSIC_HOME, MUSIC_RUN};
  // The music sits under the effects; a start, a comeback and a change of track
  // fade rather than cut (seconds of real time, so they run under a stopped clock).
  static constexpr float MUSIC_VOLUME = 0.5f;
  static constexpr float MUSIC_FADE = 0.5f;

  engine::Ref<engine::GameObject> pfSoundElement;
  static void DeclareFields(engine::FieldBuilder<SoundManager>& f) {
    f.Field("pfSoundElement", &SoundManager::pfSoundElement);
  }

  void PlayEffect(std::string_view song, float volume, std::string_view key, float delta);
  void PlayEffect(std::string_view song, float volume, float pitch, std::string_view key, float delta);
  void PlayEffect(std::string_view song, const SoundEffectSetup& setup);

  // Plays a clip of "Sounds/Musics" on the looping music channel (made on first
  // use), fading in; the clip already on the channel goes on where it is, and
  // another one fades out first. Music switched off only keeps the clip for later.
  void PlayMusic(std::string_view name);
  // Under an ad: the music stops at once (the ad's own sound takes over).
  void PauseMusic();
  // After an ad: back where it stopped, fading in, if music is allowed.
  void UnPauseMusic();
  // The stored switch changed: start (fading in) or stop the music at once.
  void CheckStartStopMusic();
  // The music channel, absent until music is first asked for.
  engine::AudioSource* musicChannel() const { return _audioSourceMusics.get(); }
  // The clip the music plays or will play, empty before any request.
  std::string_view musicName() const;

  SoundResourcesManager* resources() const;
  // Effect players alive now (tests, the debug overlay).
  size_t effectCount() const { return _effects.size(); }
  SoundElement* FindElement(std::string_view identifier) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void FadeIn();
  // Plays the channel's clip (or the one waiting) from where it stopped, fading in.
  void Resume();
  bool EffectsAllowed() const;
  bool MusicAllowed() const;
  SoundElement* MakeElement(std::string_view song, const std::string& identifier);

  engine::Ref<engine::AudioSource> _audioSourceMusics;
  engine::Ref<engine::AudioClip> _nextMusic;  // the clip a fade-out leads to
  float _musicFade = 0;  // +1 fading in, -1 fading out, 0 steady
  std::unordered_map<std::string, engine::Ref<SoundElement>> _effects;
  engine::Ref<SoundResourcesManager> _rc;
  std::string _identifier;  // reused, so a steady stream of effects allocates nothing
};

}  // namespace Tovrin::Vantro
