// A behaviour that writes every lifecycle hook it hears into a shared journal.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace phonerun_test {

// An inline function has one static across the whole program, so each source file that includes
// this header writes to and reads the same journal. Nothing here empties it; that is left to the
// reader.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::MonoBehaviour {
  PR_OBJECT(Recorder, engine::MonoBehaviour)
  std::string label = "R";
  engine::Ref<engine::GameObject> other;
  engine::Ref<Recorder> peer;
  std::vector<engine::Ref<engine::GameObject>> list;
  int updates = 0;
  int fixedUpdates = 0;

  // Covers the label and the three reference fields; the two counters are left out.
  static void DeclareFields(engine::FieldBuilder<Recorder>& f) {
    f.Field("label", &Recorder::label).Field("other", &Recorder::other).Field("peer", &Recorder::peer).Field("list", &Recorder::list);
  }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedUpdates;
    Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  // Reads the label at the moment of the call, so changing it affects later entries only.
  void Note(const char* hook) { Journal().push_back(label + "." + hook); }
};

}  // namespace phonerun_test
