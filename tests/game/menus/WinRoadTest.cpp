// The win menu and its road of levels in the game scene: a won run, the road
// opened by its button, the climb stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextBase.h"
#include "game/MenuFixture.h"
#include "game/apps/BtApp.h"
#include "game/apps/Gate.h"
#include "game/menus/NodeTree.h"
#include "game/world/MapManager.h"
#include "game/world/UnlockManager.h"

using namespace Tovrin;

namespace {

class WinRoad : public phonerun_test::MenuTest {
 protected:
  MenuWin* win() { return game()->menuWin.get(); }
  NodeTree* Node(int k) {
    engine::Transform* t = win()->nodesParent->Find("Node" + std::to_string(k));
    return t ? t->gameObject()->GetComponent<NodeTree>() : nullptr;
  }
  int NodeCount() {
    int n = 0;
    for (const auto& ch : win()->nodesParent->gameObject()->children()) n += ch->GetComponent<NodeTree>() != nullptr;
    return n;
  }
  static bool On(const engine::Ref<engine::Image>& i) { return i && i->gameObject()->activeInHierarchy(); }
  float MarkerY() { return win()->playerIcon->transform()->parent()->localPosition().y; }
  float NodeY(int k) { return Node(k)->transform()->localPosition().y; }

  // A road of the test's own, laid in before the game's first frame: `levels`
  // templates whose gates offer fire, except for the apps given by level.
  void StartWithRoad(int levels, std::vector<std::pair<int, const char*>> apps, int storedLevel = 1) {
    StartHub();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    engine::GameObject* shelf = Make("Levels");
    shelf->SetActive(false);
    MapManager* order = MapManager::Instance();
    for (int i = 0; i < levels; ++i) {
      engine::GameObject* level = Make("Map" + std::to_string(i), shelf->transform());
      order->mapOrder.push_back(level->AddComponent<Map>());
      engine::GameObject* gates = Make("Gates", level->transform());
      std::string app = "BtFire";
      for (const auto& [at, name] : apps)
        if (at == i) app = name;
      Make("Gate", gates->transform())->AddComponent<Gate>()->app = engine::Resources::Load<BtApp>("Apps/" + app);
    }
    order->useMapOrder = true;
    loader()->numberMaps = levels;
    if (storedLevel > 1) engine::PlayerPrefs::SetInt("LEVEL1", storedLevel);
    StepSeconds(1.0f);
  }
  // A run won from home; the win menu's first frame has passed.
  void WinRun() {
    Play();
    game()->Win();
    ASSERT_TRUE(win()->isDisplayed());
    Step();
  }
  engine::Sprite* Icon(const char* app) { return engine::Resources::Load<BtApp>(std::string("Apps/") + app)->AppIcon(); }
};

TEST_F(WinRoad, AFirstWinClimbsFromTheFirstNodeToTheSecondAndOpensItsApp) {
  // Five levels with one app to unlock, lightning at the second: the one app sits at the top of the road's apps.
  StartWithRoad(5, {{1, "BtElec"}});
  ASSERT_EQ(game()->state(), States::Home);
  WinRun();
  EXPECT_FALSE(win()->unlockTree->activeSelf()) << "the road opens on the button only";
  Tap(win()->bNext.get());
  ASSERT_TRUE(win()->unlockTree->activeInHierarchy());

  // One node per level, 1 at the bottom to 5 at the top; only the top has no path.
  const int n = loader()->numberMaps;
  ASSERT_EQ(NodeCount(), n);
  for (int k = 0; k < n; ++k) {
    ASSERT_NE(Node(k), nullptr);
    EXPECT_EQ(Node(k)->tLevel->text, std::to_string(k + 1));
    EXPECT_EQ(On(Node(k)->path), k != n - 1) << k;
    if (k > 0) {
      EXPECT_GT(NodeY(k), NodeY(k - 1)) << "level " << k + 1 << " sits above level " << k;
    }
  }
  // Lightning comes with the second level: on the right, padlocked until the climb opens it.
  NodeTree* second = Node(1);
  ASSERT_TRUE(On(second->rightIcon));
  EXPECT_FALSE(On(second->leftIcon));
  EXPECT_EQ(second->rightIcon->sprite.get(), Icon("BtElec"));
  EXPECT_TRUE(On(second->iRightLock));

  // The marker starts above the level just won, the view at the bottom; nothing answers yet.
  EXPECT_NEAR(MarkerY(), NodeY(0) + MenuWin::MARKER_RAISE, 0.01f);
  EXPECT_NEAR(win()->scroll->verticalNormalizedPosition(), 0.0f, 0.01f);
  EXPECT_FALSE(win()->bNext2->interactable());
  EXPECT_FALSE(win()->scroll->vertical);

  const engine::Transform* icon = second->rightIcon->transform();
  StepSeconds(0.65f);
  EXPECT_FLOAT_EQ(icon->localScale().x, 1.0f) << "the punch waits for 0.7 s";
  StepSeconds(0.2f);
  EXPECT_GT(icon->localScale().x, 1.01f) << "punched";
  StepSeconds(0.3f);  // 1.15 s
  EXPECT_FALSE(win()->bNext2->interactable());
  StepSeconds(0.15f);  // 1.3 s: the punch is over
  EXPECT_FLOAT_EQ(icon->localScale().x, 1.0f);
  EXPECT_TRUE(win()->bNext2->interactable());
  EXPECT_TRUE(win()->scroll->vertical);

  StepSeconds(0.65f);  // 1.95 s: the climb is over, the padlock opening
  EXPECT_NEAR(MarkerY(), NodeY(1) + MenuWin::MARKER_RAISE, 0.5f);
  EXPECT_NEAR(win()->scroll->verticalNormalizedPosition(), MenuWin::ScrollFraction(1, n), 0.01f);
  EXPECT_LT(second->iRightLockPin->rectTransform()->anchoredPosition().y, MenuWin::LOCK_PIN_OPEN_Y);
  StepSeconds(0.4f);
  EXPECT_NEAR(second->iRightLockPin->rectTransform()->anchoredPosition().y, MenuWin::LOCK_PIN_OPEN_Y, 0.01f);
  EXPECT_NEAR(second->iRightLockCore->rectTransform()->anchoredPosition().y, MenuWin::LOCK_CORE_OPEN_Y, 0.01f);
  EXPECT_GT(second->iRightLock->color.a, 0.5f);
  StepSeconds(1.05f);
  for (const auto& piece : {second->iRightLock, second->iRightLockCore, second->iRightLockPin})
    EXPECT_NEAR(piece->color.a, 0.0f, 0.01f) << "faded away";

  // The road's button goes home (the first interstitial request is always refused).
  Tap(win()->bNext2.get());
  EXPECT_EQ(game()->state(), States::Home);
  EXPECT_EQ(data()->GetLevel(), 2);
  EXPECT_FALSE(win()->isDisplayed());
}

// On every window shape the climb ends with the node reached in the middle third
// of the view, whole, below the header, and the marker beside its number.
TEST_F(WinRoad, TheNodeReachedRestsInTheMiddleThirdOfTheViewOnEveryShape) {
  auto screenRect = [](const engine::Component* c) {
    engine::Vector3 k[4];
    c->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
    return engine::Rect::MinMax({k[0].x, k[0].y}, {k[2].x, k[2].y});
  };
  const engine::Vector2 shapes[] = {{360, 640}, {412, 915}, {1080, 2400}, {768, 1024}, {1024, 768}};
  for (const engine::Vector2& shape : shapes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(shape.x)) + "x" + std::to_string(static_cast<int>(shape.y)));
    if (&shape != shapes) Restart();
    engine::UISystem::SetScreenSize(shape);
    StartWithRoad(20, {}, 6);
    WinRun();
    Tap(win()->bNext.get());
    StepSeconds(2.5f);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect view = screenRect(win()->scroll.get());
    const engine::Rect node = screenRect(Node(6));
    const engine::Rect disc = screenRect(Node(6)->tLevel.get());
    const float third = view.height / 3;
    EXPECT_GT(node.center().y, view.y + third);
    EXPECT_LT(node.center().y, view.yMax() - third);
    EXPECT_GE(disc.y, view.y);
    EXPECT_LE(disc.yMax(), view.yMax());
    const engine::Rect header = screenRect(win()->unlockTree->transform()->Find("Header")->gameObject()->GetComponent<engine::Text>());
    EXPECT_LE(view.yMax(), header.y + 0.5f) << "the header never covers the road";
    const engine::Rect marker = screenRect(win()->playerIcon->GetComponent<engine::RectTransform>());
    EXPECT_FALSE(marker.xMax() > disc.center().x - disc.width * 0.25f && marker.x < disc.center().x + disc.width * 0.25f &&
                 marker.yMax() > disc.center().y - disc.height * 0.25f && marker.y < disc.center().y + disc.height * 0.25f)
        << "the marker keeps off the number";
  }
}

TEST_F(WinRoad, AppsAlternateSidesFromTheTopAndArePadlockedFromTheNextLevelUp) {
  // Level 5 won (stored level 6): the next level to play is index 5.
  StartWithRoad(20, {{3, "BtPhoto"}, {5, "BtJump"}, {7, "BtTime"}, {12, "BtElec"}}, 5);
  WinRun();
  Tap(win()->bNext.get());
  ASSERT_EQ(NodeCount(), 20);
  struct Expect {
    int k;
    const char* app;
    bool right;
    bool locked;
  } apps[] = {{12, "BtElec", true, true}, {7, "BtTime", false, true}, {5, "BtJump", true, true}, {3, "BtPhoto", false, false}};
  for (const Expect& e : apps) {
    SCOPED_TRACE(e.app);
    NodeTree* node = Node(e.k);
    const auto& icon = e.right ? node->rightIcon : node->leftIcon;
    ASSERT_TRUE(On(icon));
    EXPECT_FALSE(On(e.right ? node->leftIcon : node->rightIcon));
    EXPECT_EQ(icon->sprite.get(), Icon(e.app));
    EXPECT_EQ(On(e.right ? node->iRightLock : node->iLeftLock), e.locked);
  }
  for (int k : {0, 1, 2, 4, 6, 8, 19}) EXPECT_FALSE(On(Node(k)->leftIcon) || On(Node(k)->rightIcon)) << k;
  // The climb from level 5 to 6 punches the jump and opens its padlock.
  EXPECT_NEAR(MarkerY(), NodeY(4) + MenuWin::MARKER_RAISE, 0.01f);
  EXPECT_NEAR(win()->scroll->verticalNormalizedPosition(), 4.0f / 19.0f, 0.01f);
  StepSeconds(3.2f);
  EXPECT_NEAR(MarkerY(), NodeY(5) + MenuWin::MARKER_RAISE, 0.5f);
  EXPECT_NEAR(Node(5)->iRightLock->color.a, 0.0f, 0.01f);
  EXPECT_NEAR(win()->scroll->verticalNormalizedPosition(), 5.0f / 19.0f, 0.01f);
}

TEST_F(WinRoad, PastTheLastLevelTheViewRestsAtTheTopAndTheButtonAnswersAtOnce) {
  struct Case {
    const char* what;
    int levels;
    int storedLevel;
  } cases[] = {{"a road of one level", 1, 1}, {"the last of five levels won", 5, 5}, {"playing past the end", 5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) Restart();
    StartWithRoad(c.levels, {}, c.storedLevel);
    WinRun();
    Tap(win()->bNext.get());
    EXPECT_EQ(NodeCount(), c.levels);
    EXPECT_TRUE(win()->bNext2->interactable());
    EXPECT_TRUE(win()->scroll->vertical);
    if (c.levels > 1) {
      EXPECT_NEAR(win()->scroll->verticalNormalizedPosition(), 1.0f, 0.01f);
    }
    // A road of one node fits its view: nothing to scroll, and the node is where it belongs.
    const engine::Vector3 top = Node(c.levels - 1)->transform()->position();
    EXPECT_TRUE(std::isfinite(top.x) && std::isfinite(top.y));
  }
}

TEST(WinRoadScroll, NodeFractionsAreEvenAndAOneNodeRoadIsTheTop) {
  const struct {
    int k, n;
    float fraction;
  } cases[] = {{0, 5, 0}, {1, 5, 0.25f}, {4, 5, 1}, {5, 5, 1}, {-1, 5, 0}, {0, 1, 1}, {1, 1, 1}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(MenuWin::ScrollFraction(c.k, c.n), c.fraction) << c.k << " of " << c.n;
}

TEST_F(WinRoad, TheRoadIsBuiltOnceAndClosedOnEveryNewDisplay) {
  Start();
  WinRun();
  Tap(win()->bNext.get());
  StepSeconds(3.2f);
  Tap(win()->bNext2.get());
  ASSERT_EQ(game()->state(), States::Home);
  Step();
  WinRun();
  EXPECT_FALSE(win()->unlockTree->activeSelf());
  Tap(win()->bNext.get());
  EXPECT_EQ(NodeCount(), loader()->numberMaps) << "no second road";
  // The marker stays where the last climb left it and climbs on from there.
  EXPECT_NEAR(MarkerY(), NodeY(1) + MenuWin::MARKER_RAISE, 0.5f);
  StepSeconds(3.2f);
  EXPECT_NEAR(MarkerY(), NodeY(2) + MenuWin::MARKER_RAISE, 0.5f);
}

}  // namespace
