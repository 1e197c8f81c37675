/*
 * Runs tweens on live UI objects and reads the values back as stepped time passes. The first test
 * takes a table of shortcuts through the halfway point and past the end; the second tweens a
 * scroll position, then destroys a target in the middle of its fade. Time moves through
 * StepSeconds, so values are read after stepping.
 */
#include "UIFixture.h"

#include <functional>

using namespace engine;

namespace phonerun_test {

using UITweens = UITest;

TEST_F(UITweens, ShortcutsRunFromTheCurrentValueToTheTarget) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeUI<Image>(canvas, {0.5f, 0.5f}, {100, 100}, {0, 0}, "Img");
  img->type = ImageType::Filled;
  img->SetFillAmount(0.1f);
  Text* label = MakeUI<Text>(canvas, {0.5f, 0.5f}, {100, 100}, {0, 0}, "Label");
  auto* group = MakeStretched(canvas, "Group")->gameObject()->AddComponent<CanvasGroup>();
  RectTransform* pin = MakeRect(canvas, {0.5f, 0.5f}, {50, 50}, {0, 0}, "Pin");
  Step();

  struct Case {
    const char* what;
    // A function rather than a ready tween, so that each one begins in its own turn and takes its
    // starting value then.
    std::function<Tween()> start;
    std::function<float()> read;
    float from, to;
  } cases[] = {
      {"image fade", [&] { return DOFade(img, 0, 1); }, [&] { return img->color.a; }, 1, 0},
      {"label colour", [&] { return DOColor(label, {1, 0, 0, 1}, 1); }, [&] { return label->color.g; }, 1, 0},
      {"group fade", [&] { return DOFade(group, 0.2f, 1); }, [&] { return group->alpha; }, 1, 0.2f},
      {"fill", [&] { return DOFillAmount(img, 0.4f, 1); }, [&] { return img->fillAmount(); }, 0.1f, 0.4f},
      {"anchor y", [&] { return DOAnchorPosY(pin, 15, 1); }, [&] { return pin->anchoredPosition().y; }, 0, 15},
      {"anchor x", [&] { return DOAnchorPosX(pin, -3.8f, 1); }, [&] { return pin->anchoredPosition().x; }, 0, -3.8f},
      {"size", [&] { return DOSizeDelta(pin, {150, 50}, 1); }, [&] { return pin->sizeDelta().x; }, 50, 150},
  };
  for (const auto& c : cases) {
    // Linear ease makes the halfway value the plain mean: the fill from 0.1 to 0.4 reads 0.25 at
    // 0.5 s. The next 0.6 s passes the 1 s end, so the final value is exact and the tween is over
    // before a later case uses the same object.
    c.start().SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(c.read(), (c.from + c.to) * 0.5f, 0.02f) << c.what;
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(c.read(), c.to) << c.what;
  }
  // A fill tween past the end is held at full by the image.
  DOFillAmount(img, 3, 0.5f);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(UITweens, ScrollPositionTweensAndDestroyedTargetsEndQuietly) {
  Canvas* canvas = MakeCanvas();
  RectTransform* view = MakeRect(canvas, {0.5f, 0.5f}, {800, 600}, {0, 0}, "Scroll");
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = MakeRect(view, {0, 1}, {0, 2000}, {0, 0}, "Content");
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 2000});
  scroll->content = content;
  scroll->SetVerticalNormalizedPosition(0);
  Step();
  DOVerticalNormalizedPos(scroll, 0.5f, 1.6f).SetEase(Ease::OutQuad);
  StepSeconds(1.7f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);

  // The road's padlock: its image fades while its object is destroyed mid-way.
  Image* lock = MakeUI<Image>(canvas, {0.5f, 0.5f}, {50, 50}, {0, 0}, "Lock");
  Tween t = DOFade(lock, 0, 1);
  StepSeconds(0.3f);
  Object::Destroy(lock->gameObject());
  // This brings the total to 1.3 s, past the fade's 1 s length, so frames run with the target
  // gone. The handle t can still be asked afterwards.
  StepSeconds(1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace phonerun_test
