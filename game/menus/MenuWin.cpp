/*
 * Builds the road of levels and plays the climb along it. The first button builds the road if
 * Start has not, shows it and starts the climb, so nodes exist before they are looked up by their
 * "Node<k>" names. Level indices count from 0 throughout, while the stored level and the node
 * labels count from 1. During the climb, scrolling and the home button are off until EndClimb
 * restores them, so each path through UnlockRoad has to lead there.
 */
#include "game/menus/MenuWin.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextBase.h"
#include "engine/ui/UITweens.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/menus/NodeTree.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/UnlockManager.h"

namespace Tovrin {

PR_REGISTER(MenuWin)

void MenuWin::DeclareFields(engine::FieldBuilder<MenuWin>& f) {
  f.Field("bNext", &MenuWin::bNext)
      .Field("unlockPercent", &MenuWin::unlockPercent)
      .Field("unlockTree", &MenuWin::unlockTree)
      .Field("playerIcon", &MenuWin::playerIcon)
      .Field("nodesParent", &MenuWin::nodesParent)
      .Field("nodeTemplate", &MenuWin::nodeTemplate)
      .Field("bNext2", &MenuWin::bNext2)
      .Field("scroll", &MenuWin::scroll);
}

namespace {

void Show(const engine::Ref<engine::Image>& image, bool on) {
  if (image) image->gameObject()->SetActive(on);
}

bool Shown(const engine::Ref<engine::Image>& image) { return image && image->gameObject()->activeSelf(); }

// The level just won plus one, 0-based: the index of the next level to play.
int NextLevelIndex() {
  const auto data = TRBehaviour::dataManager();
  // A stored level of 5 gives index 4, which is "Node4", labelled 5.
  return (data ? data->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
}

int LevelCount() {
  const auto loader = TRBehaviour::resourcesManager();
  return loader ? loader->numberMaps : 0;
}

}  // namespace

float MenuWin::ScrollFraction(int k, int n) {
  // One node would make the divisor below zero. With n = 5, k = 2 gives 0.5; the clamp turns k =
  // -1 into 0 and k = 5 into 1.
  if (n <= 1) return 1.0f;
  return std::clamp(static_cast<float>(k) / static_cast<float>(n - 1), 0.0f, 1.0f);
}

void MenuWin::OnEnable() {
  if (bNext) {
    // The menu is enabled more than once, so old listeners are cleared first; otherwise one tap
    // would run the handler several times.
    bNext->onClick.RemoveAllListeners();
    bNext->onClick.AddListener([this] { OnOpenRoad(); });
  }
  if (bNext2) {
    bNext2->onClick.RemoveAllListeners();
    bNext2->onClick.AddListener([this] { OnGoHome(); });
  }
}

void MenuWin::OnDisable() {
  if (unlockTree) unlockTree->SetActive(false);
}

void MenuWin::Start() {
  // Going on would hide the road the player has just opened and add a second set of nodes.
  if (_roadBuilt) return;  // opened before its first frame came round
  if (unlockTree) unlockTree->SetActive(false);
  BuildRoad();
}

void MenuWin::OnDestroy() {
  // The climb's steps call back into this menu.
  _climb.Kill();
  _punch.Kill();
  AMenu::OnDestroy();
}

void MenuWin::OnOpenRoad() {
  PlayPop();
  if (!_roadBuilt) BuildRoad();
  if (unlockTree) unlockTree->SetActive(true);
  UnlockRoad();
}

void MenuWin::OnGoHome() {
  PlayPop();
  engine::Ref<Game> g = game();
  ShowInterstitial([g] {
    if (g) g->SetState(States::Home);
  });
}

void MenuWin::BuildRoad() {
  // Set before the checks, so a road that cannot be built is reported once and not tried again on
  // each opening.
  _roadBuilt = true;
  if (unlockPercent) unlockPercent->SetActive(false);
  if (!nodesParent || !nodeTemplate) {
    engine::Debug::LogError("[MenuWin] the road has no node template or container: the win menu shows no road");
    return;
  }
  struct Entry {
    int level;
    engine::Sprite* app;
  };
  std::vector<Entry> entries;
  if (const UnlockManager* unlocks = UnlockManager::Instance())
    for (const AppUnlockInfo& u : unlocks->Unlocks()) {
      const std::string& name = u.map;
      const int level = AppUnlockInfo::LevelIndex(name);
      if (level < 0) {
        engine::Debug::LogError("[MenuWin] level template \"" + name + "\" is not named Map<number>: its app stays off the road");
        continue;
      }
      entries.push_back({level, u.app.get()});
    }
  // The search below takes the first entry for a level, so a stable sort lets the earlier one in
  // the schedule win when two apps share a level.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });

  const int n = LevelCount();
  if (n <= 0) return;
  const int cur = NextLevelIndex();
  bool right = true;  // the topmost app sits on the right, then they alternate going down
  // The vertical layout places children from the top in sibling order, so the highest level is
  // created first.
  for (int k = n - 1; k >= 0; --k) {
    engine::GameObject* go = engine::Instantiate(nodeTemplate->gameObject(), nodesParent.get());
    NodeTree* node = go ? go->GetComponent<NodeTree>() : nullptr;
    if (!node) continue;
    go->name = "Node" + std::to_string(k);
    if (node->tLevel) node->tLevel->text = std::to_string(k + 1);
    Show(node->leftIcon, false);
    Show(node->rightIcon, false);
    if (k == n - 1) Show(node->path, false);  // nothing lies above the top node
    const auto it = std::find_if(entries.begin(), entries.end(), [k](const Entry& e) { return e.level == k; });
    // Leaving before the side flips means only nodes with an app alternate: apps at levels 4, 2
    // and 1 go right, left, right.
    if (it == entries.end() || !it->app) continue;
    // With cur = 2, apps at nodes 0 and 1 are open and those from node 2 up are padlocked.
    const bool locked = k >= cur;
    const engine::Ref<engine::Image>& icon = right ? node->rightIcon : node->leftIcon;
    if (icon) icon->sprite = it->app;
    Show(icon, true);
    Show(right ? node->iRightLock : node->iLeftLock, locked);
    right = !right;
  }
  // The marker rides over the nodes, so it draws after them.
  if (playerIcon)
    if (engine::Transform* holder = playerIcon->transform()->parent(); holder && holder->parent() == nodesParent.get())
      holder->SetAsLastSibling();
}

NodeTree* MenuWin::Node(int k) const {
  if (!nodesParent) return nullptr;
  // Indices outside the road, such as -1 or n, match no node name and give null, which callers use
  // to detect either end.
  engine::Transform* t = nodesParent->Find("Node" + std::to_string(k));
  return t ? t->gameObject()->GetComponent<NodeTree>() : nullptr;
}

void MenuWin::EndClimb() {
  if (scroll) scroll->vertical = true;
  if (bNext2) bNext2->SetInteractable(true);
}

void MenuWin::FrameRoad() {
  auto* layout = nodesParent ? nodesParent->gameObject()->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
  engine::RectTransform* view = scroll ? (scroll->viewport ? scroll->viewport.get() : scroll->GetComponent<engine::RectTransform>()) : nullptr;
  const NodeTree* node = Node(0);
  const auto* nodeRect = node ? node->GetComponent<engine::RectTransform>() : nullptr;
  if (!layout || !view || !nodeRect) return;
  // A view 1000 high with nodes 200 high gets 400 of padding at each end; a view shorter than a
  // node gets none.
  const float pad = std::max(0.0f, std::round((view->rect().height - nodeRect->rect().height) * 0.5f));
  if (pad == layout->padding.top && pad == layout->padding.bottom) return;
  layout->padding.top = layout->padding.bottom = pad;
  // UnlockRoad reads node positions right after this, so the new padding must be laid out now.
  engine::Canvas::ForceUpdateCanvases();
}

void MenuWin::UnlockRoad() {
  if (scroll) scroll->vertical = false;
  if (bNext2) bNext2->SetInteractable(false);
  engine::Canvas::ForceUpdateCanvases();
  FrameRoad();

  const int n = LevelCount();
  // After the last of 5 levels the index is capped at 5: Node(4) is the one just won and Node(5)
  // is null, so there is no climb.
  const int c = std::min(NextLevelIndex(), n);
  NodeTree* prev = Node(c - 1);
  NodeTree* bottom = Node(0);
  NodeTree* target = Node(c);
  engine::Transform* holder = playerIcon ? playerIcon->transform()->parent() : nullptr;

  // Only the first opening places the marker on the node just won; later ones climb from wherever
  // it already stands.
  if (!roadInit && prev && bottom && nodesParent && holder) {
    const float d = engine::Distance(prev->transform()->position(), bottom->transform()->position());
    nodesParent->SetPosition(nodesParent->position() - engine::Vec3::up * d);
    holder->SetLocalPosition(prev->transform()->localPosition() + engine::Vec3::up * MARKER_RAISE);
    roadInit = true;
  }
  // The view starts on the node just won: with n = 5 and c = 2 it rests at 0.25 and then scrolls
  // to 0.5.
  if (scroll) scroll->SetVerticalNormalizedPosition(ScrollFraction(c - 1, n));

  if (!target || !holder) {
    EndClimb();
    return;
  }
  // BuildRoad shows at most one icon per node, so the left icon decides the side; a node without
  // an app falls to the right.
  const bool left = Shown(target->leftIcon);
  engine::Ref<engine::Image> icon = left ? target->leftIcon : target->rightIcon;
  engine::Ref<engine::Image> lock = left ? target->iLeftLock : target->iRightLock;
  engine::Ref<engine::Image> core = left ? target->iLeftLockCore : target->iRightLockCore;
  engine::Ref<engine::Image> pin = left ? target->iLeftLockPin : target->iRightLockPin;

  _climb.Kill();
  _climb = engine::Tweens::Sequence();
  _climb.AppendInterval(CLIMB_DELAY);
  // The controls come back through the punch rather than the end of the climb: 0.2 s delay, 0.5 s
  // wait and 0.5 s punch put EndClimb at about 1.2 s, while the marker travels until 1.9 s.
  _climb.AppendCallback([this, icon] {
    InvokeCallback(PUNCH_DELAY, [this, icon] {
      _punch.Kill();
      _punch = engine::Tweens::Sequence();
      if (icon) {
        _punch.Append(engine::DOPunchScale(icon->transform(), engine::Vector3{1, 1, 1} * PUNCH_SCALE, PUNCH_TIME, 0, 1));
        _punch.AppendCallback([icon] {
          if (icon) icon->transform()->SetLocalScale({1, 1, 1});
        });
      }
      _punch.OnComplete([this] { EndClimb(); });
    });
  });
  _climb.Append(engine::DOLocalMoveY(holder, target->transform()->localPosition().y + MARKER_RAISE, CLIMB_TIME)
                    .SetEase(engine::Ease::OutQuart));
  if (scroll)
    _climb.Join(engine::DOVerticalNormalizedPos(scroll.get(), ScrollFraction(c, n), SCROLL_TIME).SetEase(engine::Ease::OutQuad));
  // The first piece present is appended and the rest join it, so the opening starts once the
  // marker arrives even if the pin is missing.
  bool first = true;
  auto add = [&](const engine::Tween& t) {
    if (first) _climb.Append(t);
    else _climb.Join(t);
    first = false;
  };
  if (pin) add(engine::DOAnchorPosY(pin->rectTransform(), LOCK_PIN_OPEN_Y, LOCK_OPEN_TIME).SetEase(engine::Ease::InQuad));
  if (core) add(engine::DOAnchorPosY(core->rectTransform(), LOCK_CORE_OPEN_Y, LOCK_OPEN_TIME).SetEase(engine::Ease::InQuad));
  // Starting a new group makes the fades wait for the opening: pieces move from 1.9 s to 2.3 s,
  // then fade until 3.3 s.
  first = true;
  for (const auto& piece : {lock, core, pin})
    if (piece) add(engine::DOFade(piece.get(), 0, LOCK_FADE_TIME));
}

}  // namespace Tovrin
