// Tween shortcuts of the render types: a material's colour and fade (the phone's
// tint flashes, glowing surfaces), its emission colour, a camera's field of view
// and background, a light's intensity. Each tween's target is the material,
// camera or light (Tweens::Kill by target stops it); a missing one logs a line
// and gives an inactive handle. Durations are seconds.
#pragma once
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween DOColor(Material* m, const Color& to, float duration);
// Alpha only.
Tween DOFade(Material* m, float to, float duration);
Tween DOEmissionColor(Material* m, const Color& to, float duration);
Tween DOFieldOfView(Camera* c, float to, float duration);  // vertical, degrees
Tween DOColor(Camera* c, const Color& to, float duration);  // background
Tween DOIntensity(Light* l, float to, float duration);

}  // namespace engine
