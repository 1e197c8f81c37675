/*
 * Checks the foundation helpers for arrays, numbers, text, colours, easing, JSON arrays and scene
 * lookups against values small enough to work out by hand. Nearly all are static functions called
 * directly, and only the tests on behaviours and transforms build objects through the fixture. For
 * bad input the tests fix both the fallback result and the number of log lines, which is why the
 * log is often cleared just before such a call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "game/foundation/Extensions.h"
#include "game/foundation/JsonUtilityArray.h"

using namespace Tovrin::Vantro;
using phonerun_test::EngineTest;

namespace {

class Extensions : public EngineTest {};

TEST_F(Extensions, ShufflesPermuteAndCopiesLeaveTheInputAlone) {
  const std::vector<int> input{1, 2, 3};
  // The order is random, so it is never compared directly. Sorting each result back to the input
  // shows that no element was lost or doubled, and the repeats give different orders a chance to
  // appear.
  for (int i = 0; i < 20; ++i) {
    std::vector<int> out = TrArrayExtensions::Random(input);
    EXPECT_EQ(input, (std::vector<int>{1, 2, 3}));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, input);
  }
  std::vector<int> empty;
  EXPECT_TRUE(TrArrayExtensions::RandomSelf(empty).empty());
  EXPECT_EQ(TrArrayExtensions::RemoveAt(std::vector<int>{4, 5, 6}, 1), (std::vector<int>{4, 6}));
  log.Clear();
  // With two elements only 0 and 1 are valid, which makes 2 the first index past the end. A bad
  // index returns the list unchanged and logs one warning.
  for (int outside : {2, 7, -1}) EXPECT_EQ(TrArrayExtensions::RemoveAt(std::vector<int>{4, 5}, outside), (std::vector<int>{4, 5}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u) << "each bad index is reported";
}

TEST_F(Extensions, RemoveDisableKeepsTheEnabledBehavioursInOrder) {
  auto* a = MakeWith<engine::MonoBehaviour>("a");
  auto* b = MakeWith<engine::MonoBehaviour>("b");
  auto* c = MakeWith<engine::MonoBehaviour>("c");
  b->SetEnabled(false);
  EXPECT_EQ(TrArrayExtensions::RemoveDisable(std::vector<engine::MonoBehaviour*>{a, b, c}),
            (std::vector<engine::MonoBehaviour*>{a, c}));
}

TEST_F(Extensions, NumbersFormat) {
  // Seconds are cut, not rounded: 75.9 is one minute and 15.9 seconds, giving "01:15". Minutes and
  // seconds carry their own sign, so -75.9 becomes "-01:-15", while -5.5 has zero minutes and
  // shows the sign only on the seconds. NaN reads as zero. A value too large for an int stops at
  // 2147483647 seconds, which is 35791394 minutes and 7 seconds.
  const struct {
    float seconds;
    const char* text;
  } times[] = {{59.5f, "00:59"}, {75.9f, "01:15"}, {3600, "60:00"},       {0, "00:00"},
               {-5.5f, "00:-05"}, {-75.9f, "-01:-15"}, {NAN, "00:00"},     {1e10f, "35791394:07"}};
  for (const auto& t : times) EXPECT_EQ(TrFloatExtensions::ToStringTime(t.seconds), t.text) << t.seconds;
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21 and 22 go back to "st" and
  // "nd". 111 and 112 show that the last two digits decide, not the whole number.
  const struct {
    int n;
    const char* text;
  } ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
                  {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {111, "111th"}, {112, "112th"}};
  for (const auto& o : ordinals) EXPECT_EQ(TrIntegerExtensions::ToStringWithSuffix(o.n), o.text);
  EXPECT_EQ(TrIntegerExtensions::ToDisplay(1234567), "1,234,567");
  EXPECT_EQ(TrIntegerExtensions::ToDisplay(999), "999");
  EXPECT_EQ(TrIntegerExtensions::ToDisplay(-1000), "-1,000");
}

TEST_F(Extensions, TextHelpers) {
  EXPECT_EQ(TrStringExtensions::AddSpacesToSentence("MyEnumValue"), "My Enum Value");
  EXPECT_EQ(TrStringExtensions::ToCamelCase("MyEnumValue"), "myEnumValue");
  EXPECT_EQ(TrStringExtensions::ToCamelCase("hello big world"), "helloBigWorld");
  // A run of spaces counts as one break and leaves no gap.
  EXPECT_EQ(TrStringExtensions::ToCamelCase("two  spaces"), "twoSpaces");
  EXPECT_EQ(TrStringExtensions::ToCamelCase(""), "");
  // Splits at the capitals as AddSpacesToSentence does, but lowers every word after the first.
  EXPECT_EQ(TrStringExtensions::EnumToString("MyEnumValue"), "My enum value");
  EXPECT_EQ(TrStringExtensions::ToCapitalize("phone"), "Phone");
  EXPECT_EQ(TrStringExtensions::ToCapitalize(""), "");
  // Each pair of hex digits is one channel divided by 255, so 80 gives 128 / 255. Six digits leave
  // alpha at 1, eight put it last, and the three-digit form has one digit for each channel.
  EXPECT_EQ(TrStringExtensions::ToColor("#FF8000"), engine::Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(TrStringExtensions::ToColor("#00FF0080").a, 128 / 255.0f);
  EXPECT_EQ(TrStringExtensions::ToColor("#F00"), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(TrStringExtensions::ToColor("red"), engine::Color(1, 0, 0, 1));
  log.Clear();
  // Text that is neither hex nor a known name gives white and one warning.
  EXPECT_EQ(TrStringExtensions::ToColor("not a colour"), engine::Color::white());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(Extensions, EasesStartAtZeroEndAtOneAndSplitAtTheMiddle) {
  using F = float (*)(float);
  // Plain function pointers let all the curves share the same end checks.
  const F eases[] = {UtilsEase::InQuad,   UtilsEase::OutQuad,   UtilsEase::InOutQuad,  UtilsEase::InCubic,
                     UtilsEase::OutCubic, UtilsEase::InOutCubic, UtilsEase::InQuart,   UtilsEase::OutQuart,
                     UtilsEase::InOutQuart, UtilsEase::InQuint,  UtilsEase::OutQuint,  UtilsEase::InOutQuint};
  for (F e : eases) {
    EXPECT_NEAR(e(0), 0, 1e-6f);
    EXPECT_NEAR(e(1), 1, 1e-6f);
  }
  // The two halves of an in-out curve meet at the middle, so 0.5 maps to itself. OutQuad is
  // already past it: 1 - 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(UtilsEase::InOutQuad(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(UtilsEase::InOutCubic(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(UtilsEase::OutQuad(0.5f), 0.75f);
}

TEST_F(Extensions, BareJsonArrays) {
  EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<int>{}), "[]");
  EXPECT_TRUE(JsonUtilityArray::FromJson<int>("[]").empty());
  EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<std::string>{"a", "b"}), R"(["a","b"])");
  EXPECT_EQ(JsonUtilityArray::FromJson<int>("[4,5]"), (std::vector<int>{4, 5}));
  // Text that breaks off gives an empty vector and one error. The log is not cleared in this test,
  // so the count also shows that the calls before it reported nothing.
  EXPECT_TRUE(JsonUtilityArray::FromJson<int>("[4,").empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(Extensions, LookupsByNameAndTransformResets) {
  // Root holds Arm and Body, and each of them holds its own Hand. The shared name separates direct
  // lookups from recursive ones and makes the search order visible.
  auto* root = Make("Root");
  auto* a = Make("Arm", root->transform());
  auto* hand = Make("Hand", a->transform());
  auto* b = Make("Body", root->transform());
  auto* hand2 = Make("Hand", b->transform());
  EXPECT_EQ(TrSceneObjectExtensions::GetChildByName(root, "Body"), b);
  // Both hands are grandchildren, and this lookup goes no deeper than direct children.
  EXPECT_EQ(TrSceneObjectExtensions::GetChildByName(root, "Hand"), nullptr);
  EXPECT_EQ(TrSceneObjectExtensions::GetChildByNamePrefix(root, "Bo"), b);
  EXPECT_EQ(TrSceneObjectExtensions::GetChildByNameRec(root, "Hand"), hand) << "depth first";
  EXPECT_EQ(TrSceneObjectExtensions::GetChildrenByNameRec(root, "Hand"), (std::vector<engine::GameObject*>{hand, hand2}));
  log.Clear();
  // The last argument asks for an error when nothing is found, and the message names the object
  // the search began at.
  EXPECT_EQ(TrSceneObjectExtensions::GetChildByNameRec(root, "Tail", true), nullptr);
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(log.entries().back().message, "Root do not have object Tail");
  TrSceneObjectExtensions::SetLayerRec(root, 9);
  EXPECT_EQ(hand2->layer(), 9);

  root->transform()->SetPosition({1, 2, 3});
  a->transform()->SetLocalPosition({4, 0, 0});
  a->transform()->SetLocalScale({2, 2, 2});
  // Returns the transform it was given. With a zero local position Arm lands on its parent, at (1,
  // 2, 3).
  EXPECT_EQ(TRTransformExtensions::ResetLocalTransform(a->transform()), a->transform());
  EXPECT_EQ(a->transform()->position(), engine::Vector3(1, 2, 3));
  // Here the world position becomes zero, although the parent still stands at (1, 2, 3).
  TRTransformExtensions::ResetWorldTransform(a->transform());
  EXPECT_EQ(a->transform()->position(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(a->transform()->localScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
