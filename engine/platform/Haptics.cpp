/*
 * Turns a preset into motor pulses and sends them to at most one rumble device. Play records the
 * request, sends pulses that start at once and queues the later ones with a due time; Run, called
 * in the AfterLateUpdate phase, sends those that have come due. The device is looked for on the
 * first Play unless SetDevice has already settled the matter. Without a device, plays are still
 * recorded and counted, but nothing is queued.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The feel of the phone's impact styles on two motors: light and rigid are
// short and bright, soft and heavy lean on the low motor, the notifications are
// little rhythms.
constexpr RumblePulse kLight[] = {{0.25f, 0.45f, 18, 0.0f}};
constexpr RumblePulse kSoft[] = {{0.35f, 0.15f, 30, 0.0f}};
constexpr RumblePulse kMedium[] = {{0.5f, 0.55f, 30, 0.0f}};
constexpr RumblePulse kHeavy[] = {{0.9f, 0.7f, 45, 0.0f}};
constexpr RumblePulse kRigid[] = {{0.3f, 0.9f, 15, 0.0f}};
constexpr RumblePulse kSelection[] = {{0.0f, 0.35f, 10, 0.0f}};
// The second pulse starts 0.12 s after the play while the first ends at 0.025 s, so about 95 ms of
// silence separates the two beats.
constexpr RumblePulse kSuccess[] = {{0.3f, 0.6f, 25, 0.0f}, {0.6f, 0.9f, 35, 0.12f}};
constexpr RumblePulse kWarning[] = {{0.6f, 0.6f, 35, 0.0f}, {0.4f, 0.4f, 30, 0.15f}};
constexpr RumblePulse kFailure[] = {{0.7f, 0.7f, 35, 0.0f}, {0.7f, 0.7f, 35, 0.1f}, {0.9f, 0.9f, 50, 0.2f}};

#ifdef __EMSCRIPTEN__
// A phone's browser has one motor and a length to run it for; faint pulses that a
// motor without strength control would turn into a full buzz are left out.
class BrowserVibration final : public RumbleDevice {
 public:
  static bool Exists() { return EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0; }
  std::string_view name() const override { return "the browser's vibration"; }
  bool Rumble(float low, float high, int ms) override {
    // A skipped pulse reports success, since leaving it out is intended; selection, at 0.35 on its
    // stronger motor, still passes.
    if (std::max(low, high) < 0.3f) return true;
    // Before the player's first tap the browser refuses (and says so in the console).
    return EM_ASM_INT({
             if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
             try { return navigator.vibrate($0) ? 1 : 0; } catch (e) { return 0; }
           }, ms) != 0;
  }
};
#endif

// Owns the opened joystick and one reference on SDL's joystick subsystem, both handed over by
// Probe; the joystick is closed before that reference is given back.
class SdlRumble final : public RumbleDevice {
 public:
  explicit SdlRumble(SDL_Joystick* j) : _joystick(j), _name(SDL_JoystickName(j) ? SDL_JoystickName(j) : "controller") {}
  ~SdlRumble() override {
    SDL_JoystickClose(_joystick);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  std::string_view name() const override { return _name; }
  bool Rumble(float low, float high, int ms) override {
    // Clamping first keeps the product within 16 bits: 0.5 becomes 32767, and anything above 1
    // becomes 65535.
    auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    return SDL_JoystickRumble(_joystick, motor(low), motor(high), static_cast<Uint32>(ms)) == 0;
  }

 private:
  SDL_Joystick* _joystick;
  std::string _name;
};

}  // namespace

const char* HapticPresetName(HapticPreset p) {
  switch (p) {
    case HapticPreset::Light: return "light";
    case HapticPreset::Soft: return "soft";
    case HapticPreset::Medium: return "medium";
    case HapticPreset::Heavy: return "heavy";
    case HapticPreset::Rigid: return "rigid";
    case HapticPreset::Selection: return "selection";
    case HapticPreset::Success: return "success";
    case HapticPreset::Warning: return "warning";
    case HapticPreset::Failure: return "failure";
  }
  return "?";
}

// The spans view constant tables that last as long as the program; a value outside the enum gives
// an empty span, so nothing would play.
std::span<const RumblePulse> Haptics::Pattern(HapticPreset p) {
  switch (p) {
    case HapticPreset::Light: return kLight;
    case HapticPreset::Soft: return kSoft;
    case HapticPreset::Medium: return kMedium;
    case HapticPreset::Heavy: return kHeavy;
    case HapticPreset::Rigid: return kRigid;
    case HapticPreset::Selection: return kSelection;
    case HapticPreset::Success: return kSuccess;
    case HapticPreset::Warning: return kWarning;
    case HapticPreset::Failure: return kFailure;
  }
  return {};
}

Haptics::Haptics(Engine& engine) : _engine(engine) {
  _record.reserve(kRecordSize);
  _pending.reserve(16);
  _engine.AddSystem(Phase::AfterLateUpdate, this, 110);
}

// The engine was given a plain pointer to this object, so it must be withdrawn before the object
// goes.
Haptics::~Haptics() { _engine.RemoveSystem(this); }

void Haptics::SetDevice(std::unique_ptr<RumbleDevice> device) {
  _device = std::move(device);
  // Marks the search as done, so a null device stays null instead of being replaced at the next
  // Play.
  _probed = true;
  // Late pulses of a preset begun on the old device must not land on the new one.
  _pending.clear();
}

void Haptics::Probe() {
  // Set before any early return, so a search that finds nothing is not repeated on each Play.
  _probed = true;
  // Only a running application has SDL up (and pumps the events controllers
  // need); headless runs and tests keep the record alone.
  if (SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return;
#ifdef __EMSCRIPTEN__
  if (BrowserVibration::Exists()) {
    _device = std::make_unique<BrowserVibration>();
    Debug::Log("[Haptics] impacts play on " + std::string(_device->name()));
    return;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    SDL_Joystick* j = SDL_JoystickOpen(i);
    if (!j) continue;
    if (SDL_JoystickHasRumble(j)) {
      // Returning here skips the quit below: the subsystem must stay up for as long as the device
      // uses it.
      _device = std::make_unique<SdlRumble>(j);
      Debug::Log("[Haptics] impacts play on " + std::string(_device->name()));
      return;
    }
    SDL_JoystickClose(j);
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void Haptics::Play(HapticPreset preset) {
  const int index = static_cast<int>(preset);
  if (index < 0 || index >= kHapticPresetCount) return;
  if (!_probed) Probe();
  // Dropping the oldest entry first keeps the record within its reserved capacity; the counts are
  // not trimmed and go on past 256.
  if (_record.size() == kRecordSize) _record.erase(_record.begin());
  _record.push_back({preset, Time::realtimeSinceStartup(), _device != nullptr});
  ++_counts[index];
  if (!_device) return;
  // Must be the clock Run reads, as due times are compared with it.
  const double now = Time::unscaledTimeAsDouble();
  for (const RumblePulse& p : Pattern(preset)) {
    if (p.start <= 0) _device->Rumble(p.low, p.high, p.milliseconds);
    else _pending.push_back({p, now + p.start});
  }
}

void Haptics::ClearRecord() {
  _record.clear();
  std::fill(std::begin(_counts), std::end(_counts), 0);
}

void Haptics::Run(Phase) {
  if (_pending.empty() || !_device) return;
  const double now = Time::unscaledTimeAsDouble();
  size_t w = 0;
  // Sends and compacts in one pass, keeping the order of what remains. Failure played at 10.0
  // queues pulses for about 10.1 and 10.2; a frame at 10.15 sends the first and moves the second
  // to the front.
  for (size_t r = 0; r < _pending.size(); ++r) {
    if (_pending[r].due <= now + 1e-9) _device->Rumble(_pending[r].pulse.low, _pending[r].pulse.high, _pending[r].pulse.milliseconds);
    else _pending[w++] = _pending[r];
  }
  _pending.resize(w);
}

}  // namespace engine
