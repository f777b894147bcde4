#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "runtime_fixture.h"

namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangesHoldTheirEnds) {
  engine::Random a(7), b(7);
  bool sawZero = false, sawNinetyNine = false;
  for (int i = 0; i < 20000; ++i) {
    const int32_t value = a.Range(0, 100);
    ASSERT_EQ(value, b.Range(0, 100));
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 100);
    sawZero |= value == 0;
    sawNinetyNine |= value == 99;
  }
  EXPECT_TRUE(sawZero && sawNinetyNine);
  for (int i = 0; i < 1000; ++i) {
    const float f = a.Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
}

TEST(LogCaptureTest, ABoundedCaptureKeepsTheNewestLinesAndTakesThroughAnExpectedOne) {
  engine::LogCapture bounded(3);
  for (const char* line : {"one", "two", "three", "four", "two"}) engine::Log::Info(line);
  EXPECT_EQ(bounded.Lines(), (std::vector<std::string>{"three", "four", "two"}));
  EXPECT_FALSE(bounded.TakeThrough("one")) << "dropped";
  EXPECT_EQ(bounded.Lines().size(), 3u) << "a miss takes nothing";
  EXPECT_TRUE(bounded.TakeThrough("four"));
  EXPECT_EQ(bounded.Lines(), (std::vector<std::string>{"two"}));
  EXPECT_TRUE(bounded.TakeThrough("two"));
  EXPECT_FALSE(bounded.TakeThrough("two")) << "each line is taken once";
}

TEST(EventTest, HandlersRunInOrderRemovalWorksAndAThrowingHandlerDoesNotStopTheRest) {
  engine::LogCapture log;
  engine::Event<int> event;
  std::vector<int> seen;
  const auto first = event.Add([&](int v) { seen.push_back(v); });
  event.Add([](int) { throw std::runtime_error("handler broke"); });
  event.Add([&](int v) { seen.push_back(v * 10); });
  event.Invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 20}));
  EXPECT_TRUE(log.ContainsSubstring("handler broke"));
  event.Remove(first);
  event.Remove(first);
  event.Invoke(3);
  EXPECT_EQ(seen, (std::vector<int>{2, 20, 30}));
}

TEST(EventTest, HandlerRemovedDuringInvokeStillRunsThisTimeOnly) {
  engine::Event<> event;
  int calls = 0;
  engine::Event<>::HandlerId second = 0;
  event.Add([&] { event.Remove(second); });
  second = event.Add([&] { ++calls; });
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(calls, 1);
}

class TransformTest : public RuntimeFixture {};

TEST_F(TransformTest, ChildrenFollowParentsAndAHalfTurnAboutYMirrors) {
  engine::GameObject& parent = scene.CreateObject("parent");
  engine::GameObject& child = scene.CreateObject("child", &parent.GetTransform());
  child.GetTransform().SetLocalPosition({1, 0, 0});
  parent.GetTransform().SetPosition({10, 5, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_NEAR(child.GetTransform().Position().x, 10, 1e-5);
  EXPECT_NEAR(child.GetTransform().Position().y, 6, 1e-5);

  parent.GetTransform().SetLocalEulerAngles({0, 180, 0});
  EXPECT_NEAR(child.GetTransform().Position().x, 9, 1e-5);
  EXPECT_TRUE(child.GetTransform().WorldMatrix().Mirrored());
  EXPECT_NEAR(child.GetTransform().WorldMatrix().PlaneScale().x, -1, 1e-5);
  EXPECT_NEAR(child.GetTransform().WorldAngle(), 0, 1e-4);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPositionAndKeepsChildOrder) {
  engine::GameObject& a = scene.CreateObject("a");
  a.GetTransform().SetPosition({3, 0, 0});
  engine::GameObject& b = scene.CreateObject("b");
  b.GetTransform().SetPosition({5, 1, 0});
  engine::GameObject& c = scene.CreateObject("c");
  b.GetTransform().SetParent(&a.GetTransform());
  c.GetTransform().SetParent(&a.GetTransform());
  EXPECT_EQ(b.GetTransform().LocalPosition(), engine::Vec3(2, 1, 0));
  EXPECT_EQ(a.GetTransform().GetChild(0), &b.GetTransform());
  EXPECT_EQ(a.GetTransform().GetChild(1), &c.GetTransform());
  EXPECT_EQ(a.GetTransform().Find("c"), &c.GetTransform());
  EXPECT_THROW(a.GetTransform().SetParent(&b.GetTransform()), std::logic_error);
}

// World poses are kept between reads; each way of moving a transform must reach every descendant
// that was read before.
TEST_F(TransformTest, AWorldPoseReadBeforeAMoveFollowsEveryKindOfMove) {
  engine::GameObject& root = scene.CreateObject("root");
  engine::GameObject& middle = scene.CreateObject("middle", &root.GetTransform());
  engine::GameObject& leaf = scene.CreateObject("leaf", &middle.GetTransform());
  middle.GetTransform().SetLocalPosition({1, 0, 0});
  leaf.GetTransform().SetLocalPosition({0, 1, 0});
  EXPECT_EQ(leaf.GetTransform().Position(), engine::Vec3(1, 1, 0));

  root.GetTransform().SetWorldPoseFromSimulation({10, 0}, 0);
  EXPECT_EQ(leaf.GetTransform().Position(), engine::Vec3(11, 1, 0));

  root.GetTransform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(leaf.GetTransform().Position(), engine::Vec3(12, 2, 0));

  engine::GameObject& other = scene.CreateObject("other");
  other.GetTransform().SetPosition({-5, 0, 0});
  middle.GetTransform().SetParent(&other.GetTransform(), false);
  EXPECT_EQ(leaf.GetTransform().Position(), engine::Vec3(-4, 1, 0));
  other.GetTransform().SetWorldPoseFromSimulation({0, 3}, 0);
  EXPECT_EQ(leaf.GetTransform().Position(), engine::Vec3(1, 4, 0));
}

}  // namespace
