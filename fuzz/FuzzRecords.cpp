// The JSON records: the first byte picks which reader the rest is fed to
// (configuration, ad settings, project settings, physic materials, animation clips
// and controllers, materials, meshes, stored objects and stored arrays).
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ads/AdSettings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderAssets.h"
#include "engine/resources/JsonUtility.h"
#include "game/foundation/JsonUtilityArray.h"
#include "game/services/TRConfig.h"

namespace {

enum class Mood { Calm, Wild, Lost };

}  // namespace

template <>
struct engine::EnumNames<Mood> {
  static constexpr const char* names[] = {"Calm", "Wild", "Lost"};
};

namespace {

// A stored record with a field of every kind a record can hold (rotations aside:
// they are normalised on reading, so they need not read back bit for bit).
struct Inner {
  std::string id;
  int weight = 1;
  std::vector<float> curve;
  static void DeclareFields(engine::FieldBuilder<Inner>& f) {
    f.Field("id", &Inner::id).Field("weight", &Inner::weight).Field("curve", &Inner::curve);
  }
};

struct Stored {
  bool on = false;
  int level = 1;
  float volume = 1;
  std::string name;
  engine::Vector2 v2{};
  engine::Vector3 v3{};
  engine::Vector4 v4{};
  engine::Color tint;
  Mood mood = Mood::Calm;
  engine::RigidbodyConstraints locks = engine::RigidbodyConstraints::None;
  Inner inner;
  std::vector<Inner> entries;
  std::vector<std::vector<int>> grid;
  static void DeclareFields(engine::FieldBuilder<Stored>& f) {
    f.Field("on", &Stored::on)
        .Field("level", &Stored::level)
        .Field("volume", &Stored::volume)
        .Field("name", &Stored::name)
        .Field("v2", &Stored::v2)
        .Field("v3", &Stored::v3)
        .Field("v4", &Stored::v4)
        .Field("tint", &Stored::tint)
        .Field("mood", &Stored::mood)
        .Field("locks", &Stored::locks)
        .Field("inner", &Stored::inner)
        .Field("entries", &Stored::entries)
        .Field("grid", &Stored::grid);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  phonerun_fuzz::SetUpEngine();
  if (size == 0) return 0;
  const std::string_view text = phonerun_fuzz::AsText(data + 1, size - 1);
  switch (data[0] % 11) {
    case 0: {
      engine::ProjectSettings out;
      engine::ReadProjectSettings(text, "ProjectSettings.json", out);
      break;
    }
    case 1: {
      Tovrin::Vantro::TRConfig config;
      engine::JsonUtility::ObjectFromJson(text, config, "TRConfig.json");
      break;
    }
    case 2: engine::AdSettings::FromJson(text, "TRConfig.json"); break;
    case 3: {
      engine::PhysicMaterial m;
      engine::JsonUtility::ObjectFromJson(text, m, "fuzz.physicMaterial");
      break;
    }
    case 4: engine::AnimationClip::FromJson(text, "fuzz.anim"); break;
    case 5: engine::AnimatorController::FromJson(text, "fuzz.controller"); break;
    case 6: engine::ParseMaterialFile(text, "fuzz.mat"); break;
    case 7: engine::ParseMeshFile(text, "fuzz.mesh"); break;
    case 8: {
      Stored value;
      if (engine::JsonUtility::FromJsonOverwrite(text, value, "stored object")) {
        // What was read writes back and reads again to the same text.
        const std::string once = engine::JsonUtility::ToJson(value);
        Stored again;
        if (!engine::JsonUtility::FromJsonOverwrite(once, again, "stored again") || engine::JsonUtility::ToJson(again) != once)
          std::abort();
      }
      break;
    }
    case 9: Tovrin::Vantro::JsonUtilityArray::FromJson<Stored>(text, "stored array"); break;
    case 10: Tovrin::Vantro::JsonUtilityArray::FromJson<int>(text, "stored numbers"); break;
  }
  return 0;
}
