// The layout check: every screen of the game, in every language, on the window
// shapes players have (small and tall phones, a tablet both ways round), judged
// from what the UI laid out — the rects of the controls and the lines each label
// drew. A screen passes when no word is split between lines, every text fits its
// rect at a readable size without being cut short, and every control a finger can
// reach is on screen, big enough to tap, clear of the banner and of other controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Scene.h"
#include "engine/platform/DeviceServices.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UI.h"
#include "game/MenuFixture.h"
#include "game/menus/PauseCard.h"
#include "game/services/ConsentManager.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"

using namespace Tovrin;
using Tovrin::Vantro::I18nManager;
using engine::Rect;
using engine::Vector2;

namespace {

// Smallest text a player reads on a phone, and the smallest control a thumb hits,
// in density-independent points (a 160 dpi screen's pixels).
constexpr float MIN_TEXT_DP = 12.0f;
constexpr float MIN_CONTROL_DP = 48.0f;

// A window shape and how many pixels a point takes on the device that has it.
struct Shape {
  int w, h;
  float density;
};
constexpr Shape kShapes[] = {{360, 640, 1.0f},   {412, 915, 1.0f},  {540, 1170, 1.5f},
                             {1080, 2400, 3.0f}, {768, 1024, 1.0f}, {1024, 768, 1.0f}};

Rect ScreenRect(const engine::RectTransform* rt) {
  engine::Vector3 k[4];
  rt->GetWorldCorners(k);
  return Rect::MinMax({std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y)}, {std::max(k[0].x, k[2].x), std::max(k[0].y, k[2].y)});
}

bool Overlap(const Rect& a, const Rect& b, float slack) {
  return a.x + slack < b.xMax() && b.x + slack < a.xMax() && a.y + slack < b.yMax() && b.y + slack < a.yMax();
}

bool InScrollContent(const engine::GameObject* go) {
  for (auto* p = go->parentObject(); p; p = p->parentObject())
    if (p->GetComponent<engine::ScrollRect>()) return true;
  return false;
}

// The text as it reads with its line breaks made spaces again.
std::string Normalised(const std::string& s) {
  std::string out;
  for (char c : s) {
    const char d = c == '\n' ? ' ' : c;
    if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += d;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class LayoutCheck : public phonerun_test::MenuTest {
 protected:
  void TearDown() override {
    I18nManager::systemLanguage.reset();
    engine::DeviceServices::SetReachability(std::nullopt);
    MenuTest::TearDown();
  }

  // What is wrong with the screen as laid out now; `screen` names it in each line.
  std::vector<std::string> Check(const std::string& screen) {
    engine::Canvas::ForceUpdateCanvases();
    std::vector<std::string> problems;
    auto report = [&](const std::string& what, const engine::GameObject* go, const std::string& why) {
      problems.push_back(screen + ": " + what + " " + PathOf(go) + ": " + why);
    };
    const Vector2 size = engine::UISystem::Get().screenSize();
    const Rect screenRect{0, 0, size.x, size.y};
    engine::Engine& e = engine::Engine::Get();

    std::vector<engine::TextBase*> texts;
    e.activeScene().FindObjectsOfType(texts);
    e.persistentScene().FindObjectsOfType(texts);
    for (engine::TextBase* t : texts) {
      const engine::Canvas* canvas = t->canvas();
      if (!t->enabled() || !t->gameObject()->activeInHierarchy() || t->text.empty() || !canvas || canvas->isWorldSpace())
        continue;
      t->mesh();
      const std::string quoted = "\"" + t->text + "\"";
      if (t->ellipsised()) report("text", t->gameObject(), quoted + " is cut short");
      if (!dynamic_cast<const engine::RichText*>(t)) {
        std::string joined;
        for (int l = 0; l < t->lineCount(); ++l) {
          const std::string line = t->LineText(l);
          joined += (joined.empty() || joined.back() == '-' ? "" : " ") + line;
        }
        if (!t->ellipsised() && Normalised(joined) != Normalised(t->text))
          report("text", t->gameObject(), quoted + " breaks inside a word: \"" + joined + "\"");
      }
      const Rect r = t->rectTransform()->rect(), box = t->textBounds();
      if (box.x < r.x - 1 || box.xMax() > r.xMax() + 1 || box.y < r.y - 1 || box.yMax() > r.yMax() + 1)
        report("text", t->gameObject(), quoted + " spills out of its rect");
      if (t->resizeTextForBestFit && t->cachedFontSize() < t->resizeTextMinSize)
        report("text", t->gameObject(), quoted + " is below its minimum size");
      const float dp = t->cachedFontSize() * canvas->scaleFactor() / density;
      if (dp < MIN_TEXT_DP) report("text", t->gameObject(), quoted + " is " + std::to_string(dp) + " dp tall");
      if (!InScrollContent(t->gameObject()) && !Overlap(ScreenRect(t->rectTransform()), screenRect, 0))
        report("text", t->gameObject(), quoted + " is off screen");
    }

    // The controls a finger reaches: those on top at their own centre.
    std::vector<engine::Button*> buttons;
    e.activeScene().FindObjectsOfType(buttons);
    e.persistentScene().FindObjectsOfType(buttons);
    auto& events = engine::UISystem::Get().eventSystem;
    std::vector<std::pair<engine::Button*, Rect>> reachable;
    for (engine::Button* b : buttons) {
      if (!b->gameObject()->activeInHierarchy() || !b->enabled()) continue;
      const auto* rt = b->GetComponent<engine::RectTransform>();
      if (!rt) continue;
      const Rect r = ScreenRect(rt);
      if (r.width * r.height >= 0.5f * size.x * size.y) continue;  // a backdrop that closes its panel
      const engine::GameObject* hit = events.ObjectUnder(r.center());
      bool onTop = false;
      for (const engine::GameObject* g = hit; g; g = g->parentObject()) onTop |= g == b->gameObject();
      if (!onTop) continue;
      reachable.push_back({b, r});
      if (r.x < -0.5f || r.y < -0.5f || r.xMax() > size.x + 0.5f || r.yMax() > size.y + 0.5f)
        report("control", b->gameObject(), "is not all on screen");
      if (const float dp = std::min(r.width, r.height) / density; dp < MIN_CONTROL_DP)
        report("control", b->gameObject(), "is " + std::to_string(dp) + " dp across");
      if (r.y < bannerTop - 0.5f) report("control", b->gameObject(), "reaches under the banner");
    }
    // A button's words keep clear of its icons: the lines drawn against every
    // picture inside the button but the button's own face.
    for (const auto& [b, r] : reachable) {
      std::vector<engine::TextBase*> words;
      b->gameObject()->GetComponentsInChildren(words);
      std::vector<engine::Image*> pictures;
      b->gameObject()->GetComponentsInChildren(pictures);
      for (engine::TextBase* t : words) {
        if (!t->gameObject()->activeInHierarchy() || t->text.empty()) continue;
        const Rect local = t->rectTransform()->rect(), box = t->textBounds(), onScreen = ScreenRect(t->rectTransform());
        const float kx = local.width > 0 ? onScreen.width / local.width : 0, ky = local.height > 0 ? onScreen.height / local.height : 0;
        const Rect drawn = Rect::MinMax({onScreen.x + (box.x - local.x) * kx, onScreen.y + (box.y - local.y) * ky},
                                        {onScreen.x + (box.xMax() - local.x) * kx, onScreen.y + (box.yMax() - local.y) * ky});
        for (engine::Image* i : pictures) {
          if (i->gameObject() == b->gameObject() || !i->gameObject()->activeInHierarchy() || !i->sprite) continue;
          if (Overlap(drawn, ScreenRect(i->rectTransform()), 0.5f))
            report("text", t->gameObject(), "\"" + t->text + "\" runs into its button's picture " + i->gameObject()->name);
        }
      }
    }
    for (size_t i = 0; i < reachable.size(); ++i)
      for (size_t j = i + 1; j < reachable.size(); ++j)
        if (Overlap(reachable[i].second, reachable[j].second, 0.5f))
          report("control", reachable[i].first->gameObject(), "overlaps " + PathOf(reachable[j].first->gameObject()));
    return problems;
  }

  // The game on a fresh install in `code`, at `shape`, with no rewarded video to
  // give (so skip shows its toast).
  void Launch(const std::string& code, Shape shape) {
    Restart();
    density = shape.density;
    engine::UISystem::SetScreenSize({static_cast<float>(shape.w), static_cast<float>(shape.h)});
    engine::Screen::SetSize(shape.w, shape.h);
    I18nManager::systemLanguage = Languages().at(code);
    net->config().fillRewarded = false;
    Start();
    engine::Canvas::ForceUpdateCanvases();
    const engine::Image* banner = ads()->iBanner.get();
    bannerTop = banner && banner->canvas()
                    ? banner->rectTransform()->sizeDelta().y * banner->canvas()->scaleFactor()
                    : 0.0f;
  }

  // Every screen in turn, each checked where it stands.
  std::vector<std::string> CheckEveryScreen(const std::function<void()>& beforeHome = nullptr) {
    std::vector<std::string> all;
    auto check = [&](const std::string& name) {
      Step();
      auto p = Check(name);
      all.insert(all.end(), p.begin(), p.end());
    };
    if (beforeHome) beforeHome();
    check("home");
    hub()->settingManager->Show();
    check("settings");
    hub()->consentManager->Show();
    check("privacy");
    hub()->consentManager->Hide();
    hub()->settingManager->Hide();
    engine::DeviceServices::SetReachability(engine::NetworkReachability::NotReachable);
    Step();
    check("no network");
    engine::DeviceServices::SetReachability(std::nullopt);
    Step();
    Tap(home()->bSkins.get());
    check("skins");
    game()->menuSkins->NavigateSkins(1);
    check("skins, locked");
    game()->menuSkins->Close();
    Step();
    Play();
    inRun()->ActiveNotif(engine::Resources::Load<engine::Sprite>("Sprites/UI/Star"));
    check("in run with a notice");
    Tap(inRun()->bSkip.get());
    check("no video toast");
    std::vector<PauseCard*> cards;
    engine::Engine::Get().activeScene().FindObjectsOfType(cards);
    EXPECT_EQ(cards.size(), 1u) << "the game scene has its pause card";
    if (!cards.empty()) {
      cards.front()->Hold();
      EXPECT_TRUE(cards.front()->card->activeInHierarchy());
      check("pause card");
      cards.front()->bContinue->onClick.Invoke();
      StepSeconds(2.5f);  // the count runs out in real time
    }
    game()->Lose();
    StepSeconds(1.0f);
    check("lose");
    game()->Win();
    StepSeconds(1.0f);
    check("win");
    Tap(game()->menuWin->bNext.get());
    StepSeconds(2.5f);
    check("road");
    return all;
  }

  float bannerTop = 0;  // screen pixels the banner reaches up to
  float density = 1;    // screen pixels a point
};

TEST_F(LayoutCheck, EveryScreenFitsEveryShapeInEveryLanguage) {
  for (const Shape& shape : kShapes)
    for (const auto& language : Languages()) {
      const std::string& code = language.first;
      const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " " + code;
      SCOPED_TRACE(where);
      Launch(code, shape);
      std::ostringstream out;
      for (const auto& p : CheckEveryScreen()) out << "\n  " << p;
      EXPECT_TRUE(out.str().empty()) << where << ":" << out.str();
    }
}

TEST_F(LayoutCheck, APlantedOverlongStringOrACaptionOverItsIconFailsIt) {
  struct Case {
    const char* what;
    std::function<void(MenuHome*)> plant;
    const char* expected;  // in the problem's line
  } cases[] = {
      {"an overlong caption",
       [](MenuHome* h) {
         h->bPlay->gameObject()->GetComponentInChildren<engine::Text>()->text =
             "Play this level right now, before every other level in the whole game";
       },
       "is cut short"},
      {"a caption over its icon",
       [](MenuHome* h) { h->bPlay->transform()->Find("Icon")->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 0}); },
       "runs into its button's picture Icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch("EN", {360, 640, 1.0f});
    const auto problems = CheckEveryScreen([&] { c.plant(home()); });
    bool found = false;
    for (const auto& p : problems)
      found |= p.starts_with("home: text") && p.find("bPlay/Caption") != std::string::npos && p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "caught";
  }
}

}  // namespace
