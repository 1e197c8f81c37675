// Mesh effects: components beside a graphic that change its mesh after it is
// built. Shadow draws a copy of it offset behind it in one colour; Outline draws
// four, around it (titles and captions that must read over the moving road).
// The copies keep their own colour and take the graphic's alpha, so fades fade them.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class MeshEffect : public Behaviour {
  PR_OBJECT_INLINE(MeshEffect, Behaviour)
  virtual void ModifyMesh(UIMesh& mesh) = 0;
  // True when a setting changed since the last ModifyMesh (and records it).
  virtual bool StateChanged() = 0;
};

class Shadow : public MeshEffect {
  PR_OBJECT(Shadow, MeshEffect)
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};  // offset of the copy, canvas units

  void ModifyMesh(UIMesh& mesh) override;
  bool StateChanged() override;

  static void DeclareFields(FieldBuilder<Shadow>& f) {
    f.Field("effectColor", &Shadow::effectColor).Field("effectDistance", &Shadow::effectDistance);
  }

 protected:
  // Puts `count` copies of the mesh, moved by `offsets`, under the original.
  void AddCopies(UIMesh& mesh, const Vector2* offsets, int count) const;

 private:
  Color _builtColor{-1, -1, -1, -1};
  Vector2 _builtDistance{0, 0};
};

class Outline final : public Shadow {
  PR_OBJECT(Outline, Shadow)
  void ModifyMesh(UIMesh& mesh) override;
};

}  // namespace engine
