/*
 * Binds single properties of materials, cameras and lights to the tween engine: each function
 * passes Tweens::To the target, a getter, a setter, the end value and the seconds. The lambdas
 * capture nothing and are given the object as a reference.
 */
#include "engine/render/RenderTweens.h"

namespace engine {

Tween DOColor(Material* m, const Color& to, float d) {
  return Tweens::To(m, [](Material& x) { return x.color; }, [](Material& x, const Color& c) { x.color = c; }, to, d);
}

// Touches only the alpha. DOColor writes alpha too, so both running on one material write the same
// channel.
Tween DOFade(Material* m, float to, float d) {
  return Tweens::To(m, [](Material& x) { return x.color.a; }, [](Material& x, float a) { x.color.a = a; }, to, d);
}

Tween DOEmissionColor(Material* m, const Color& to, float d) {
  return Tweens::To(
      m, [](Material& x) { return x.emissionColor; }, [](Material& x, const Color& c) { x.emissionColor = c; }, to, d);
}

Tween DOFieldOfView(Camera* c, float to, float d) {
  return Tweens::To(c, [](Camera& x) { return x.fieldOfView; }, [](Camera& x, float v) { x.fieldOfView = v; }, to, d);
}

Tween DOColor(Camera* c, const Color& to, float d) {
  return Tweens::To(
      c, [](Camera& x) { return x.backgroundColor; }, [](Camera& x, const Color& v) { x.backgroundColor = v; }, to, d);
}

Tween DOIntensity(Light* l, float to, float d) {
  return Tweens::To(l, [](Light& x) { return x.intensity; }, [](Light& x, float v) { x.intensity = v; }, to, d);
}

}  // namespace engine
