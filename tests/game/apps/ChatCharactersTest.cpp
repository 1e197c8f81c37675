// The chat app: its stock of characters and the count on its button, the launch of
// the stock, and how the characters share out the obstacles ahead between them.
#include "MovesFixture.h"
#include "game/apps/BtDiscord.h"
#include "game/apps/CharaDiscord.h"

namespace phonerun_test {
namespace {

using Tovrin::BtDiscord;
using Tovrin::CharaDiscord;

class ChatCharacters : public MovesTest {
 protected:
  std::vector<CharaDiscord*> Charas() const {
    std::vector<CharaDiscord*> out;
    map()->gameObject()->GetComponentsInChildren(out, false);
    std::erase_if(out, [](auto* c) { return c->gameObject()->isDestroyed(); });
    return out;
  }
  static bool Claimed(engine::GameObject* o) { return o && o->GetComponent<Tovrin::Obstacles>()->isTargeted; }
  // The chat app with `n` characters in stock.
  BtDiscord* Stocked(int n) {
    auto* chat = Take<BtDiscord>("Discord");
    if (!chat) return nullptr;
    StepUntil([&] { return chat->nbChara >= n; }, 1.5f * n + 0.5f);
    EXPECT_EQ(chat->nbChara, n);
    return chat;
  }
};

TEST_F(ChatCharacters, OneJoinsTheStockEverySecondAndAHalfDuringARunAndTheButtonCountsThem) {
  Boot();
  PlayOnEmptyRoad();
  TakeFromGate("Discord");
  auto* chat = dynamic_cast<BtDiscord*>(Buttons().back());
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->tChara, nullptr);
  Step();
  EXPECT_EQ(chat->nbChara, 1) << "the first at once";
  EXPECT_EQ(chat->tChara->text, "1");
  EXPECT_EQ(Plays("UIPop"), 1u);
  Wait(1.4f);
  EXPECT_EQ(chat->nbChara, 1);
  Wait(0.2f);
  EXPECT_EQ(chat->nbChara, 2);
  EXPECT_GT(chat->tChara->transform()->parent()->localScale().x, 1.0f) << "the badge pulses";
  Wait(1.5f);
  EXPECT_EQ(chat->tChara->text, "3");
  Wait(0.45f);
  EXPECT_EQ(chat->tChara->transform()->parent()->localScale().x, 1.0f) << "and settles";
  game()->Lose();
  Wait(4.0f);
  EXPECT_EQ(chat->nbChara, 3) << "no characters join outside a run";
}

TEST_F(ChatCharacters, ATapLaunchesTheStockFourASecondEachAtADifferentObstacle) {
  Boot();
  PlayOnEmptyRoad();
  // In list order the farthest first, so that each nearer one displaces the one
  // before it as the best candidate of the first character's scan.
  engine::GameObject* far = Obstacle({-2.3f, 0, 60});
  engine::GameObject* middle = Obstacle({0, 0, 45});
  engine::GameObject* near = Obstacle({2.3f, 0, 30});
  engine::Ref<engine::GameObject> rFar(far), rMiddle(middle), rNear(near);
  BtDiscord* chat = Stocked(3);
  Tap(chat);
  EXPECT_EQ(chat->nbChara, 2);
  EXPECT_EQ(chat->tChara->text, "2");
  ASSERT_EQ(Charas().size(), 1u);
  EXPECT_EQ(Charas()[0]->target(), near) << "the nearest ahead";
  EXPECT_TRUE(Claimed(near));
  EXPECT_FALSE(Claimed(middle)) << "displaced in the scan: free for the next character";
  EXPECT_FALSE(Claimed(far));
  Wait(0.25f);
  ASSERT_EQ(Charas().size(), 2u);
  EXPECT_EQ(Charas()[1]->target(), middle);
  Wait(0.25f);
  ASSERT_EQ(Charas().size(), 3u);
  EXPECT_EQ(Charas()[2]->target(), far);
  EXPECT_EQ(chat->nbChara, 0);
  EXPECT_EQ(Plays("BubblePop"), 3u);
  ASSERT_TRUE(StepUntil([&] { return !rFar && !rMiddle && !rNear; }, 3.0f)) << "each character took its obstacle";
  EXPECT_TRUE(Charas().empty());
  EXPECT_TRUE(map()->obstacles.empty());
  Step();
  EXPECT_EQ(Plays("CharaBurst"), 3u);
}

TEST_F(ChatCharacters, ACharacterWhoseObstacleVanishesPicksAnother) {
  Boot();
  PlayOnEmptyRoad();
  engine::GameObject* first = Obstacle({0, 0, 40});
  engine::Ref<engine::GameObject> rSecond(Obstacle({2.3f, 0, 55}));
  Tap(Stocked(1));
  ASSERT_EQ(Charas().size(), 1u);
  engine::Ref<CharaDiscord> chara(Charas()[0]);
  ASSERT_EQ(chara->target(), first);
  std::erase_if(map()->obstacles, [&](const auto& o) { return o.get() == first; });
  engine::Object::Destroy(first);  // struck by lightning while the character flies
  Step();
  Step();
  ASSERT_TRUE(chara);
  EXPECT_EQ(chara->target(), rSecond.get());
  EXPECT_TRUE(StepUntil([&] { return !rSecond; }, 3.0f));
}

TEST_F(ChatCharacters, WithNothingFreeAheadACharacterBurstsAtOnceAndHarmsNothing) {
  Boot();
  PlayOnEmptyRoad();
  BtDiscord* chat = Stocked(1);
  // Level with the phone: the resting phone settles by a hair, so a hair behind its z.
  engine::Ref<engine::GameObject> level(Obstacle({2.3f, 0, phone().z - 0.001f}));
  engine::Ref<engine::GameObject> behind(Obstacle({0, 0, phone().z - 10}));
  engine::Ref<engine::GameObject> hidden(Obstacle({0, 0, 30}));
  hidden->SetActive(false);
  Tap(chat);
  EXPECT_TRUE(Charas().empty()) << "burst on its first frame";
  EXPECT_EQ(CountNamed("CharaBurst"), 1);
  Wait(1.0f);
  EXPECT_TRUE(level && behind && hidden);
}

TEST_F(ChatCharacters, WhenEveryObstacleAheadIsClaimedTheNextCharacterBursts) {
  Boot();
  PlayOnEmptyRoad();
  engine::Ref<engine::GameObject> only(Obstacle({0, 0, 80}));
  Tap(Stocked(2));
  ASSERT_EQ(Charas().size(), 1u);
  Wait(0.25f);
  EXPECT_EQ(Charas().size(), 1u) << "the second found nothing free";
  EXPECT_EQ(CountNamed("CharaBurst"), 1);
}

TEST_F(ChatCharacters, ACharacterSpentOnAnotherObstacleFreesTheOneItWasAfter) {
  Boot();
  PlayOnEmptyRoad();
  engine::GameObject* target = Obstacle({0, 0, 60});
  Tap(Stocked(1));
  ASSERT_EQ(Charas().size(), 1u);
  ASSERT_EQ(Charas()[0]->target(), target);
  // A block that rolls into the character's path after it chose (not in the list).
  engine::Ref<engine::GameObject> inTheWay(Place("Obstacles/Block", {0, 0, 25}, map()->obstaclesParent.get()));
  ASSERT_TRUE(StepUntil([&] { return !inTheWay; }, 2.0f));
  EXPECT_TRUE(Charas().empty());
  ASSERT_TRUE(engine::Ref<engine::GameObject>(target));
  EXPECT_FALSE(Claimed(target)) << "free again for a later character";
}

}  // namespace
}  // namespace phonerun_test
