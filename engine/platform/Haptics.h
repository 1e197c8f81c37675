// Haptics: the phone's preset impacts (light, soft, medium, heavy, rigid,
// selection, success, warning, failure). Each play is recorded (tests read the
// record); when the application runs SDL and SDL finds a controller that can
// rumble, the preset is also felt there as one or more timed pulses. The
// vibration manager of the service layer calls Play; nothing else does.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

enum class HapticPreset { Light, Soft, Medium, Heavy, Rigid, Selection, Success, Warning, Failure };
inline constexpr int kHapticPresetCount = 9;
const char* HapticPresetName(HapticPreset p);

// One motor pulse: strengths of the low- and high-frequency motors (0..1), its
// length, and when it starts after the preset was played.
struct RumblePulse {
  float low;         // 0..1
  float high;        // 0..1
  int milliseconds;  // length
  float start;       // seconds after the preset was played
};

class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  virtual std::string_view name() const = 0;
  // Motor strengths 0..1 for `milliseconds`.
  virtual bool Rumble(float low, float high, int milliseconds) = 0;
};

class Haptics final : public Service, public System {
 public:
  explicit Haptics(Engine& engine);
  ~Haptics() override;
  // The running engine's haptics, made on first use; Find() never makes one and is
  // null without an engine or before first use.
  static Haptics& Get() { return Engine::Get().GetService<Haptics>(); }
  static Haptics* Find() { return Engine::Find() ? Engine::Find()->FindService<Haptics>() : nullptr; }

  void Play(HapticPreset preset);

  struct Played {
    HapticPreset preset;
    float realtime;  // realtimeSinceStartup when played, seconds
    bool felt;       // sent to a rumble device
  };
  // The latest plays, oldest first (the record keeps the last kRecordSize).
  const std::vector<Played>& record() const { return _record; }
  size_t Count(HapticPreset preset) const { return _counts[static_cast<int>(preset)]; }
  void ClearRecord();
  static constexpr size_t kRecordSize = 256;

  // Replaces the rumble device (tests; null: none). Without a call, the first
  // play looks for one through SDL when the application has started SDL.
  void SetDevice(std::unique_ptr<RumbleDevice> device);
  RumbleDevice* device() const { return _device.get(); }

  static std::span<const RumblePulse> Pattern(HapticPreset preset);

  void Run(Phase phase) override;

 private:
  struct Pending {
    RumblePulse pulse;
    double due;
  };
  void Probe();

  Engine& _engine;
  std::unique_ptr<RumbleDevice> _device;
  bool _probed = false;
  std::vector<Played> _record;
  size_t _counts[kHapticPresetCount] = {};
  std::vector<Pending> _pending;
};

}  // namespace engine
