/*
 * Each shortcut hands Tweens::To a component, a getter, a setter, an end value and a duration, so
 * callers never supply a start value. The lambdas capture nothing and reach the component only
 * through the reference they are given.
 */
#include "engine/ui/UITweens.h"

namespace engine {

namespace {

// The axis is a template argument, so the lambdas can use it without a capture: 0 is x, 1 is y.
template <int Axis>
Tween AnchorAxis(RectTransform* rt, float to, float duration) {
  return Tweens::To(
      rt, [](RectTransform& r) { return r.anchoredPosition()[Axis]; },
      [](RectTransform& r, float v) {
        // The position is read again on each write so the other axis survives: writing x = 12 at
        // (10, 4) gives (12, 4), and separate X and Y tweens can run together.
        Vector2 p = r.anchoredPosition();
        p[Axis] = v;
        r.SetAnchoredPosition(p);
      },
      to, duration);
}

}  // namespace

Tween DOColor(Graphic* g, const Color& to, float d) {
  return Tweens::To(
      g, [](Graphic& x) { return x.color; }, [](Graphic& x, const Color& c) { x.color = c; }, to, d);
}

// Writes alpha alone, leaving red, green and blue to other code.
Tween DOFade(Graphic* g, float to, float d) {
  return Tweens::To(
      g, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float a) { x.color.a = a; }, to, d);
}

Tween DOFade(CanvasGroup* group, float to, float d) {
  return Tweens::To(
      group, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float a) { x.alpha = a; }, to, d);
}

Tween DOFillAmount(Image* image, float to, float d) {
  return Tweens::To(
      image, [](Image& x) { return x.fillAmount(); }, [](Image& x, float v) { x.SetFillAmount(v); }, to, d);
}

// Writes both axes, so it would overwrite a single-axis tween running on the same rect.
Tween DOAnchorPos(RectTransform* rt, const Vector2& to, float d) {
  return Tweens::To(
      rt, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, const Vector2& p) { r.SetAnchoredPosition(p); }, to, d);
}
Tween DOAnchorPosX(RectTransform* rt, float to, float d) { return AnchorAxis<0>(rt, to, d); }
Tween DOAnchorPosY(RectTransform* rt, float to, float d) { return AnchorAxis<1>(rt, to, d); }

Tween DOSizeDelta(RectTransform* rt, const Vector2& to, float d) {
  return Tweens::To(
      rt, [](RectTransform& r) { return r.sizeDelta(); }, [](RectTransform& r, const Vector2& s) { r.SetSizeDelta(s); },
      to, d);
}

Tween DOVerticalNormalizedPos(ScrollRect* scroll, float to, float d) {
  return Tweens::To(
      scroll, [](ScrollRect& s) { return s.verticalNormalizedPosition(); },
      [](ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); }, to, d);
}

Tween DOHorizontalNormalizedPos(ScrollRect* scroll, float to, float d) {
  return Tweens::To(
      scroll, [](ScrollRect& s) { return s.horizontalNormalizedPosition(); },
      [](ScrollRect& s, float v) { s.SetHorizontalNormalizedPosition(v); }, to, d);
}

}  // namespace engine
