#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <dlfcn.h>
#include <cstdlib>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Enough for every effect the game can overlap; OpenAL Soft allows 256.
constexpr int kVoices = 64;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Several engines (tests) may each hold a context; switch only when needed.
void MakeCurrent(void* ctx) {
  if (alcGetCurrentContext() != Ctx(ctx)) alcMakeContextCurrent(Ctx(ctx));
}

// Without a sound card the ALSA library that OpenAL loads prints a page of its own
// complaints to stderr before we log our single fallback line. It keeps one error
// handler for the process: give it a silent one before OpenAL opens a device.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
#ifdef __EMSCRIPTEN__
  // A browser's OpenAL is its Web Audio: there is no ALSA to quieten.
  return;
#endif
  static const bool done = [] {
    // OpenAL Soft reads its log level once, when it loads: it too would print its own
    // line for a missing card. A level the player set stays theirs.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
      using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
      if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    }
    return true;
  }();
  (void)done;
}

uint64_t KeyOf(const AudioClip& c) { return c.GetInstanceID(); }  // never reused, so a stale buffer cannot serve a new clip

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(const std::string& deviceName, std::string& error) {
  SilenceAlsaErrors();
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    error = deviceName.empty() ? "no default sound device" : "sound device \"" + deviceName + "\" not found";
    return nullptr;
  }
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
  if (!b->Init(device, false, 0, error)) return nullptr;
  const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
  b->_name = std::string("openal:") + (specifier ? specifier : "default");
  return b;
}

#ifdef __EMSCRIPTEN__
namespace {
// A browser lets a page's audio context start only after the player has touched
// the page, and says so in the console for every sound tried before; the home
// menu's first sounds would be lost anyway. So the device stays silent (keeping
// each voice's clock, as without a sound card) until the first touch has been
// seen, and only then is OpenAL, with its audio context, made.
class FirstTouchBackend final : public SilentAudioBackend {
 public:
  FirstTouchBackend() : _clips(static_cast<size_t>(voiceCount()), nullptr) {}
  std::string_view name() const override { return _real ? _real->name() : std::string_view("silent until the first touch"); }
  void Start(int voice, const PlayInfo& info, const VoiceMix& mix) override {
    if (_real) {
      if (voice < _real->voiceCount()) _real->Start(voice, info, mix);
      return;
    }
    SilentAudioBackend::Start(voice, info, mix);
    if (Valid(voice)) _clips[voice] = info.clip;
  }
  void Stop(int voice) override {
    if (_real) {
      if (voice < _real->voiceCount()) _real->Stop(voice);
    } else {
      SilentAudioBackend::Stop(voice);
    }
  }
  void SetPaused(int voice, bool paused) override {
    if (_real) {
      if (voice < _real->voiceCount()) _real->SetPaused(voice, paused);
    } else {
      SilentAudioBackend::SetPaused(voice, paused);
    }
  }
  void SetMix(int voice, const VoiceMix& mix) override {
    if (_real) {
      if (voice < _real->voiceCount()) _real->SetMix(voice, mix);
    } else {
      SilentAudioBackend::SetMix(voice, mix);
    }
  }
  bool IsActive(int voice) const override {
    if (_real) return voice < _real->voiceCount() && _real->IsActive(voice);
    return SilentAudioBackend::IsActive(voice);
  }
  float Time(int voice) const override {
    if (_real) return voice < _real->voiceCount() ? _real->Time(voice) : 0.0f;
    return SilentAudioBackend::Time(voice);
  }
  void SetDevicePaused(bool paused) override {
    SilentAudioBackend::SetDevicePaused(paused);
    if (_real) _real->SetDevicePaused(paused);
  }
  void Advance(float dt) override {
    if (_real) {
      _real->Advance(dt);
      return;
    }
    SilentAudioBackend::Advance(dt);
    if (_failed || !Touched()) return;
    std::string error;
    auto real = OpenAlBackend::OpenDevice("", error);
    if (!real) {
      _failed = true;
      Debug::LogWarning("[Audio] " + error + "; the game plays without sound");
      return;
    }
    // The voices that go on (a loop such as the music) start again on the device;
    // one-shots from before the touch were never to be heard.
    real->SetDevicePaused(devicePaused());
    for (int v = 0; v < voiceCount() && v < real->voiceCount(); ++v) {
      const Voice& voice = _voices[v];
      if (!voice.active || !voice.mix.loop || !_clips[v]) continue;
      PlayInfo info;
      info.clip = _clips[v];
      info.loop = true;
      info.pitch = voice.mix.pitch;
      real->Start(v, info, voice.mix);
      if (voice.paused) real->SetPaused(v, true);
    }
    Debug::Log("[Audio] the first touch: sound plays on " + std::string(real->name()));
    _real = std::move(real);
  }

 private:
  static bool Touched() {
    return EM_ASM_INT({ return !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0; }) != 0;
  }
  std::unique_ptr<OpenAlBackend> _real;
  std::vector<const AudioClip*> _clips;  // by voice: what a silent voice plays
  bool _failed = false;
};
}  // namespace

std::unique_ptr<AudioBackend> OpenAlBackend::OpenOnFirstTouch() { return std::make_unique<FirstTouchBackend>(); }
#endif

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int frequency, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback device";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device) {
    error = "the loopback device did not open";
    return nullptr;
  }
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
  if (!b->Init(device, true, frequency, error)) return nullptr;
  b->_name = "openal:loopback";
  return b;
}

bool OpenAlBackend::Init(void* device, bool loopback, int frequency, std::string& error) {
  _device = device;
  _loopback = loopback;
  std::vector<ALCint> attrs;
  if (loopback) {
    attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, frequency,
             ALC_HRTF_SOFT, ALC_FALSE, 0};
    _renderSamples = reinterpret_cast<void*>(alcGetProcAddress(Dev(device), "alcRenderSamplesSOFT"));
  }
  ALCcontext* ctx = alcCreateContext(Dev(device), attrs.empty() ? nullptr : attrs.data());
  if (!ctx) {
    error = "no OpenAL context";
    alcCloseDevice(Dev(device));
    _device = nullptr;
    return false;
  }
  _context = ctx;
  alcMakeContextCurrent(ctx);
  // Roll-off is computed by the audio system (it has custom curves), so OpenAL
  // only pans: no distance model, sources placed relative to the listener.
  alDistanceModel(AL_NONE);
  if (alcIsExtensionPresent(Dev(device), "ALC_SOFT_pause_device")) {
    _pauseDevice = reinterpret_cast<void*>(alcGetProcAddress(Dev(device), "alcDevicePauseSOFT"));
    _resumeDevice = reinterpret_cast<void*>(alcGetProcAddress(Dev(device), "alcDeviceResumeSOFT"));
  }
  _sources.reserve(kVoices);
  for (int i = 0; i < kVoices; ++i) {
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    _sources.push_back(s);
  }
  _paused.assign(_sources.size(), 0);
  if (_sources.empty()) {
    error = "OpenAL gave no sources";
    return false;  // the destructor closes the device
  }
  return true;
}

OpenAlBackend::~OpenAlBackend() {
  if (_context) {
    MakeCurrent(_context);
    for (ALuint s : _sources) alSourceStop(s);
    if (!_sources.empty()) alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
    for (auto& [key, b] : _buffers) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(_context));
  }
  if (_device) alcCloseDevice(Dev(_device));
}

unsigned OpenAlBackend::BufferFor(const AudioClip& clip) {
  const uint64_t key = KeyOf(clip);
  auto it = _buffers.find(key);
  if (it != _buffers.end()) return it->second.id;
  SweepBuffers();
  ALuint id = 0;
  alGetError();
  alGenBuffers(1, &id);
  const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(id, format, clip.data().data(), static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)),
               clip.frequency());
  if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
    Debug::LogError("[Audio] OpenAL refused sound \"" + clip.name + "\" (error " + std::to_string(err) + ")");
    if (id) alDeleteBuffers(1, &id);
    return 0;
  }
  _buffers.emplace(key, Buffer{RefBase(&clip), id});
  return id;
}

void OpenAlBackend::SweepBuffers() {
  // Buffers of clips that were unloaded, once no voice plays them any more.
  for (auto it = _buffers.begin(); it != _buffers.end();) {
    if (it->second.clip) {
      ++it;
      continue;
    }
    bool used = false;
    for (ALuint s : _sources) {
      ALint b = 0;
      alGetSourcei(s, AL_BUFFER, &b);
      used |= static_cast<ALuint>(b) == it->second.id;
    }
    if (used) {
      ++it;
      continue;
    }
    alDeleteBuffers(1, &it->second.id);
    it = _buffers.erase(it);
  }
}

void OpenAlBackend::Start(int voice, const PlayInfo& info, const VoiceMix& mix) {
  if (voice < 0 || voice >= voiceCount() || !info.clip || info.clip->data().empty()) return;
  MakeCurrent(_context);
  const ALuint s = _sources[voice];
  alSourceStop(s);
  const ALuint buffer = BufferFor(*info.clip);
  if (!buffer) return;
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  SetMix(voice, mix);
  alSourcePlay(s);
  _paused[voice] = 0;
}

void OpenAlBackend::Stop(int voice) {
  if (voice < 0 || voice >= voiceCount()) return;
  MakeCurrent(_context);
  alSourceStop(_sources[voice]);
  alSourcei(_sources[voice], AL_BUFFER, 0);
  _paused[voice] = 0;
}

void OpenAlBackend::SetPaused(int voice, bool paused) {
  if (voice < 0 || voice >= voiceCount() || !IsActive(voice)) return;
  MakeCurrent(_context);
  if (paused) alSourcePause(_sources[voice]);
  else alSourcePlay(_sources[voice]);
  _paused[voice] = paused;
}

void OpenAlBackend::SetMix(int voice, const VoiceMix& mix) {
  if (voice < 0 || voice >= voiceCount()) return;
  MakeCurrent(_context);
  const ALuint s = _sources[voice];
  alSourcef(s, AL_GAIN, std::clamp(mix.gain, 0.0f, 1.0f));
  alSourcef(s, AL_PITCH, std::clamp(mix.pitch, 0.01f, 10.0f));
  alSourcei(s, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
  // OpenAL's listener looks down -z; ours looks down +z.
  alSource3f(s, AL_POSITION, mix.position.x, mix.position.y, -mix.position.z);
}

bool OpenAlBackend::IsActive(int voice) const {
  if (voice < 0 || voice >= voiceCount()) return false;
  ALint state = AL_STOPPED;
  MakeCurrent(_context);
  alGetSourcei(_sources[voice], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

float OpenAlBackend::Time(int voice) const {
  if (voice < 0 || voice >= voiceCount()) return 0;
  ALfloat t = 0;
  MakeCurrent(_context);
  alGetSourcef(_sources[voice], AL_SEC_OFFSET, &t);
  return t;
}

void OpenAlBackend::SetDevicePaused(bool paused) {
  void* fn = paused ? _pauseDevice : _resumeDevice;
  if (fn) reinterpret_cast<LPALCDEVICEPAUSESOFT>(fn)(Dev(_device));
}

bool OpenAlBackend::Render(float* out, int frames) {
  if (!_loopback || !_renderSamples || frames <= 0) return false;
  MakeCurrent(_context);
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_renderSamples)(Dev(_device), out, frames);
  return true;
}

}  // namespace engine
