// Tween shortcuts of the UI types, named after the calls of the game's design:
// DOFade(image, 0, 1).SetEase(Ease::InQuad), DOFillAmount(gauge, 0.4f, 0.5f),
// DOAnchorPosY(shackle, 15, 0.4f), DOVerticalNormalizedPos(scroll, 0.5f, 1.6f).
// The tween's target is the component; a destroyed one ends its tweens quietly.
// Durations are seconds; positions and sizes canvas units.
#pragma once
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

// Colour (all four channels) and alpha alone of an image or a label.
Tween DOColor(Graphic* g, const Color& to, float duration);
Tween DOFade(Graphic* g, float toAlpha, float duration);
Tween DOFade(CanvasGroup* group, float toAlpha, float duration);
// Fill amount of a filled image (kept within 0..1 by the image).
Tween DOFillAmount(Image* image, float to, float duration);
// Anchored position and size of a rect.
Tween DOAnchorPos(RectTransform* rt, const Vector2& to, float duration);
Tween DOAnchorPosX(RectTransform* rt, float to, float duration);
Tween DOAnchorPosY(RectTransform* rt, float to, float duration);
Tween DOSizeDelta(RectTransform* rt, const Vector2& to, float duration);
// Where a scroll view rests (0 bottom or left, 1 top or right).
Tween DOVerticalNormalizedPos(ScrollRect* scroll, float to, float duration);
Tween DOHorizontalNormalizedPos(ScrollRect* scroll, float to, float duration);

}  // namespace engine
