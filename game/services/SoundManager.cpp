/*
 * Plays effects and a single looping music track from the clips held by SoundResourcesManager.
 * Each pair of effect and key has its own SoundElement in _effects, whose time field throttles
 * repeats. Music runs on one source made on first use: PlayMusic sets the clip or queues it in
 * _nextMusic, _musicFade gives the direction (1 up, -1 down, 0 still), and Update moves the volume
 * and changes track at silence. A pause holds the fade, and Resume takes up a queued track. Both
 * kinds obey the configuration and the player's stored setting.
 */
#include "game/services/SoundManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Validate.h"
#include "game/services/SoundElement.h"
#include "game/services/SoundResourcesManager.h"
#include "game/services/TRDataManager.h"
#include "game/services/TRManager.h"

namespace Tovrin::Vantro {

PR_REGISTER(SoundManager)

namespace {

// The constant exists for its initialiser, which registers the check at program start. It lists
// each named effect and music as a needed clip, so validation can report a gap before PlayEffect
// or PlayMusic meets it.
const bool g_soundValidation = [] {
  engine::Validation::OnComponent(SoundManager::StaticType(), [](const engine::Component&, engine::ValidationContext& v) {
    for (std::string_view name : SoundManager::GAME_EFFECTS)
      v.Need(std::string(SoundResourcesManager::PATH_EFFECTS) + "/" + std::string(name), engine::AudioClip::StaticType(),
             "the effect \"" + std::string(name) + "\" the game plays");
    for (std::string_view name : SoundManager::GAME_MUSICS)
      v.Need(std::string(SoundResourcesManager::PATH_MUSICS) + "/" + std::string(name), engine::AudioClip::StaticType(),
             "the music \"" + std::string(name) + "\" the game plays");
  });
  return true;
}();

}  // namespace

void SoundManager::Awake() {
  if (TRManager* hub = TRMANAGER.get()) hub->soundManager = this;
  // The clip holder lives on a child object. While _rc is empty, each request ends in the "not
  // found" error.
  engine::GameObject* rc = engine::GameObject::Create("SoundResourcesManager", transform());
  _rc = rc->AddComponent<SoundResourcesManager>();
}

SoundResourcesManager* SoundManager::resources() const { return _rc.get(); }

// The identifier is the effect's name followed directly by its key, as PlayEffect joins them.
SoundElement* SoundManager::FindElement(std::string_view identifier) const {
  auto it = _effects.find(std::string(identifier));
  return it == _effects.end() ? nullptr : it->second.get();
}

// The configuration can rule effects out whatever the player chose. Without a hub nothing sounds;
// without a data manager the configuration alone decides.
bool SoundManager::EffectsAllowed() const {
  const TRManager* hub = TRMANAGER.get();
  if (!hub || !hub->config()->SoundEffect) return false;
  return !hub->dataManager || hub->dataManager->GetSoundEffect();
}

bool SoundManager::MusicAllowed() const {
  const TRManager* hub = TRMANAGER.get();
  if (!hub || !hub->config()->SoundMusic) return false;
  return !hub->dataManager || hub->dataManager->GetSoundMusic();
}

void SoundManager::PlayEffect(std::string_view song, float volume, std::string_view key, float delta) {
  SoundEffectSetup s;
  s.volume = volume;
  s.key = key;
  s.delta = delta;
  PlayEffect(song, s);
}

void SoundManager::PlayEffect(std::string_view song, float volume, float pitch, std::string_view key, float delta) {
  SoundEffectSetup s;
  s.volume = volume;
  s.pitch = pitch;
  s.key = key;
  s.delta = delta;
  PlayEffect(song, s);
}

void SoundManager::PlayEffect(std::string_view song, const SoundEffectSetup& setup) {
  // Entries whose element is gone are dropped first, because the lookup further down reads the
  // element's time without testing for null.
  for (auto it = _effects.begin(); it != _effects.end();) {
    if (!it->second) it = _effects.erase(it);
    else ++it;
  }
  if (!EffectsAllowed()) return;
  engine::AudioClip* clip = nullptr;
  if (_rc)
    if (auto c = _rc->effects.find(song); c != _rc->effects.end()) clip = c->second.get();
  if (!clip) {
    engine::Debug::LogError("[SOUNDMANAGER] EFFECT NOT FOUND " + std::string(song));
    return;
  }
  // Effect "Pop" with key "A" becomes "PopA", so it has its own source and is throttled apart from
  // plain "Pop".
  _identifier.assign(song).append(setup.key);
  const float now = engine::Time::time();
  SoundElement* element = nullptr;
  if (auto it = _effects.find(_identifier); it != _effects.end()) {
    element = it->second.get();
    // With a delta of 0.03, a play at 5.00 drops requests until 5.03. A dropped request does not
    // push that time further.
    if (now < element->time) return;  // throttled
  } else {
    element = MakeElement(song, _identifier);
    if (!element) return;
  }
  element->time = now + setup.delta;
  engine::AudioSource* source = element->audioSource.get();
  if (!source) return;
  source->volume = setup.volume;
  source->pitch = setup.pitch;
  // The source moves under the given parent and sits at its origin. If the element is destroyed
  // along with that parent, destroyAction removes its entry and the next request makes a new one.
  if (setup.spacialParent) {
    source->transform()->SetParent(setup.spacialParent.get(), false);
    source->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
    source->maxDistance = setup.spacialMaxDistance;
    source->spatialBlend = 1.0f;
    source->rolloffMode = engine::AudioRolloffMode::Custom;
  }
  if (setup.loop) {
    source->clip = clip;
    source->loop = true;
    source->Play();
  } else {
    source->PlayOneShot(clip);
  }
}

SoundElement* SoundManager::MakeElement(std::string_view song, const std::string& identifier) {
  engine::GameObject* go = nullptr;
  if (pfSoundElement) {
    go = engine::Instantiate(pfSoundElement.get(), transform());
  } else {
    go = engine::GameObject::Create("AudioSourceEffects", transform());
    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
  }
  if (!go) return nullptr;
  go->name = "AudioSourceEffects-" + std::string(song);
  SoundElement* element = go->GetComponent<SoundElement>();
  if (!element) element = go->AddComponent<SoundElement>();
  engine::Ref<SoundManager> self = this;
  // The identifier is captured by value because PlayEffect overwrites its string on the next
  // request. The manager is tested because an element moved under another parent may outlive it.
  element->destroyAction = [self, identifier] {
    if (self) self->_effects.erase(identifier);
  };
  _effects.emplace(identifier, element);
  return element;
}

// The outcome depends on the channel: the same track carries on, a paused channel queues the clip,
// a silent one takes it at once, and a sounding one fades out first.
void SoundManager::PlayMusic(std::string_view name) {
  engine::AudioClip* clip = nullptr;
  if (_rc)
    if (auto c = _rc->musics.find(name); c != _rc->musics.end()) clip = c->second.get();
  if (!clip) {
    engine::Debug::LogError("[SOUNDMANAGER] MUSIC NOT FOUND " + std::string(name));
    return;
  }
  if (!_audioSourceMusics) {
    engine::GameObject* go = engine::GameObject::Create("AudioSourceMusics", transform());
    _audioSourceMusics = go->AddComponent<engine::AudioSource>();
    _audioSourceMusics->playOnAwake = false;
    _audioSourceMusics->volume = 0;
  }
  engine::AudioSource* music = _audioSourceMusics.get();
  music->loop = true;
  // A paused track counts as sounding, so asking for it again does not restart it.
  const bool sounding = music->isPlaying() || music->isPaused();
  if (music->clip.get() == clip && sounding) {
    // Asked back while it faded out toward another track: it stays, fading up again.
    if (_nextMusic || _musicFade < 0) {
      _nextMusic = nullptr;
      _musicFade = music->isPaused() ? 0 : 1;
    }
    return;
  }
  if (music->isPaused()) {
    // Under an ad: the new clip starts when the music comes back.
    _nextMusic = clip;
    // No fade is set up here, since Resume swaps in the queued clip and starts its own.
    _musicFade = 0;
    return;
  }
  if (!MusicAllowed() || !music->isPlaying() || music->volume <= 0) {
    // Nothing to fade out: the new clip waits on the channel or starts now.
    _nextMusic = nullptr;
    music->Stop();
    music->clip = clip;
    // When music is not allowed the clip just stays on the channel, where CheckStartStopMusic
    // finds it once the switch is turned on.
    if (MusicAllowed()) {
      music->Play();
      FadeIn();
    }
    return;
  }
  // The old track plays on until Update brings it to silence. Asking for C while A fades out
  // toward B only replaces the queued clip, so A is followed by C.
  _nextMusic = clip;
  _musicFade = -1;
}

// A queued track is named before the one still fading out, so the answer matches the latest
// request.
std::string_view SoundManager::musicName() const {
  if (_nextMusic) return _nextMusic->name;
  if (_audioSourceMusics && _audioSourceMusics->clip) return _audioSourceMusics->clip->name;
  return {};
}

void SoundManager::FadeIn() {
  if (_audioSourceMusics) _audioSourceMusics->volume = 0;
  _musicFade = 1;
}

void SoundManager::Update() {
  engine::AudioSource* music = _audioSourceMusics.get();
  if (!music || _musicFade == 0 || music->isPaused()) return;
  // A full fade takes MUSIC_FADE seconds: a frame lasting a tenth of that moves the volume by a
  // tenth of MUSIC_VOLUME. Unscaled time keeps fades moving while game time is stopped.
  const float step = MUSIC_VOLUME * engine::Time::unscaledDeltaTime() / MUSIC_FADE;
  if (_musicFade > 0) {
    music->volume = std::min(MUSIC_VOLUME, music->volume + step);
    if (music->volume >= MUSIC_VOLUME) _musicFade = 0;
    return;
  }
  music->volume = std::max(0.0f, music->volume - step);
  if (music->volume > 0) return;
  _musicFade = 0;
  if (_nextMusic) {
    music->Stop();
    music->clip = _nextMusic;
    _nextMusic = nullptr;
    if (MusicAllowed()) {
      music->Play();
      FadeIn();
    }
  }
}

void SoundManager::PauseMusic() {
  if (_audioSourceMusics) _audioSourceMusics->Pause();
}

// Touches only a paused track, and leaves it paused while the player has music switched off.
void SoundManager::UnPauseMusic() {
  if (!_audioSourceMusics || !MusicAllowed() || !_audioSourceMusics->isPaused()) return;
  Resume();
}

// Unlike UnPauseMusic this also starts a clip that was set while music was off and so was never
// paused.
void SoundManager::CheckStartStopMusic() {
  if (!_audioSourceMusics) return;
  if (MusicAllowed()) Resume();
  else _audioSourceMusics->Pause();
}

// The music source must exist; both callers test it. A queued clip replaces the held one before
// anything sounds, so the old track is not heard again, and the volume then climbs from zero.
void SoundManager::Resume() {
  engine::AudioSource* music = _audioSourceMusics.get();
  if (music->isPlaying() && !_nextMusic) return;  // already sounding: no dip
  if (_nextMusic) {  // the track changed while the music was held
    music->Stop();
    music->clip = _nextMusic;
    _nextMusic = nullptr;
  }
  if (music->isPaused()) music->UnPause();
  // Held before it ever sounded (switched off, then an ad): it starts now.
  if (!music->isPlaying() && music->clip) music->Play();
  FadeIn();
}

}  // namespace Tovrin::Vantro
