// The analytics queue on disk: its bound and drop counter, what a kill leaves
// behind, and every file of its folder read as untrusted bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "engine/net/EventQueue.h"

namespace fs = std::filesystem;
using engine::EventQueue;

namespace {

class Queue : public phonerun_test::EngineTest {
 protected:
  std::string Folder() const { return prefs.dir() + "/events"; }
  static std::string Event(int n) { return "{\"event\":\"e\",\"seq\":" + std::to_string(n) + "}"; }
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(Folder());
    std::ofstream(Folder() + "/" + name, std::ios::binary) << bytes;
  }
};

TEST_F(Queue, PastItsBoundTheOldestBatchesAreDroppedAndCountedAcrossLaunches) {
  {
    EventQueue q(Folder(), "s1");
    const int total = static_cast<int>((EventQueue::MAX_BATCHES + 2) * EventQueue::BATCH_EVENTS) + 7;
    for (int i = 1; i <= total; ++i) ASSERT_TRUE(q.Append(Event(i)));
    EXPECT_EQ(q.sealedBatches(), EventQueue::MAX_BATCHES);
    EXPECT_EQ(q.openEvents(), 7u);
    EXPECT_EQ(q.dropped(), 2 * EventQueue::BATCH_EVENTS);
    EXPECT_EQ(log.CountContaining("the queue is full"), 2u);
    // What is left is the newest, oldest first.
    const auto oldest = q.Oldest();
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->events.front(), Event(2 * static_cast<int>(EventQueue::BATCH_EVENTS) + 1));
    EXPECT_EQ(oldest->events.size(), EventQueue::BATCH_EVENTS);
  }
  EventQueue again(Folder(), "s2");
  // The last launch's open batch is sealed, which drops one more of the oldest: the
  // counter goes on from where that launch left it.
  EXPECT_EQ(again.sealedBatches(), EventQueue::MAX_BATCHES);
  EXPECT_EQ(again.dropped(), 3 * EventQueue::BATCH_EVENTS);
}

TEST_F(Queue, ABatchKeepsItsIdUntilRemovedAndAKilledLaunchsOpenBatchGoesOutWhole) {
  // A launch killed mid-write: two whole events and one cut short.
  Write("open.jsonl", Event(1) + "\n" + Event(2) + "\n{\"event\":\"e\",\"se");
  EventQueue q(Folder(), "s2");
  EXPECT_EQ(q.openEvents(), 0u);
  const auto first = q.Oldest();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->events, (std::vector<std::string>{Event(1), Event(2)})) << "the cut line is never sent";
  const auto same = q.Oldest();
  ASSERT_TRUE(same);
  EXPECT_EQ(same->id, first->id) << "asked again (a retry), the same id";
  q.Remove(first->id);
  EXPECT_FALSE(q.Oldest());

  ASSERT_TRUE(q.Append(Event(3)));
  q.Seal();
  const auto next = q.Oldest();
  ASSERT_TRUE(next);
  EXPECT_NE(next->id, first->id);
  EXPECT_NE(next->id.find("-s2-"), std::string::npos);
  q.Clear();
  EXPECT_EQ(q.sealedBatches(), 0u);
  EXPECT_FALSE(q.Oldest());
}

TEST_F(Queue, EveryFileInItsFolderIsReadAsUntrusted) {
  const std::string huge(EventQueue::MAX_BATCH_FILE_BYTES + 10, 'x');
  const struct {
    const char* what;
    const char* name;
    std::string bytes;
    size_t events;  // of the batch, when it is one
  } cases[] = {
      {"not JSON", "batch-0000000000001-a-1.jsonl", "garbage\n\x01\x02\n", 0},
      {"lines that are not objects among events", "batch-0000000000002-a-1.jsonl", "[1,2]\n" + Event(5) + "\n7\n", 1},
      {"deeper than an event may be", "batch-0000000000003-a-1.jsonl",
       std::string(40, '[') + std::string(40, ']') + "\n" + Event(6) + "\n", 1},
      {"over the size of a batch", "batch-0000000000004-a-1.jsonl", huge, 0},
      {"a name that is no batch id", "batch-../../x.jsonl", Event(7) + "\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    Write(c.name, c.bytes);
    Write("dropped.txt", "-3e9 lots\n");
    EventQueue q(Folder(), "s");
    EXPECT_EQ(q.dropped(), 0u);
    const auto b = q.Oldest();
    if (c.events) {
      ASSERT_TRUE(b);
      EXPECT_EQ(b->events.size(), c.events);
    } else {
      EXPECT_FALSE(b);
    }
  }
  EXPECT_GE(log.CountContaining("is not a count"), 1u);
  EXPECT_GE(log.CountContaining("set aside"), 1u);
  EXPECT_GE(log.CountContaining("not an event"), 1u);

  EventQueue q(Folder(), "s");
  EXPECT_FALSE(q.Append(std::string(EventQueue::MAX_EVENT_BYTES + 1, 'x')));
  EXPECT_FALSE(q.Append("{\"a\":1}\n{\"b\":2}")) << "one event is one line";
}

}  // namespace
