/*
 * Covers both directions of view synchronization. Collect turns the owned views into a stamped
 * batch when one is due, and the tests count batches over a simulated second and check their
 * contents. Receive stores another peer's batch, and Show later writes the delayed states to the
 * views that a lookup callback returns. Time is passed in as a number, so nothing here waits on a
 * real clock.
 */
#include "platform/net/view_state_sync.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/runtime_fixture.h"
#include "engine/core/transform.h"
#include "platform/net/network_view.h"
#include "support/test_name.h"

namespace {

using platform::NetworkView;
using platform::ViewStateSync;

struct CadenceCase {
  std::string name;
  double frameMs;
  int batchesInOneSecond;
};

void PrintTo(const CadenceCase& c, std::ostream* out) { *out << c.name; }

// The parameter comes through WithParamInterface because the runtime fixture is already a test
// class; TestWithParam would bring in a second test base.
class ViewStateSyncCadenceTest : public RuntimeFixture, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(ViewStateSyncCadenceTest, SendsTwentyBatchesASecondWhenFramesAllowIt) {
  engine::GameObject& object = scene.CreateObject("Row");
  const NetworkView& view = object.AddComponent<NetworkView>(3);
  ViewStateSync sync;
  int batches = 0;
  // Batches are due every 50 ms on a fixed schedule, not 50 ms after the last one sent. At 33.3 ms
  // a frame, sends fall at 0, 66.7 and 100, two in three frames, which makes 20; counting from the
  // last send would give 0, 66.7, 133.3 and just 15. At 100 ms a frame the missed slots are not
  // made up, so 10 go out.
  for (double now = 0; now < 1000; now += GetParam().frameMs) {
    if (sync.Collect(now, {&view})) ++batches;
  }
  EXPECT_EQ(batches, GetParam().batchesInOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Frames, ViewStateSyncCadenceTest,
                         ::testing::Values(CadenceCase{"sixty frames a second", 1000.0 / 60, 20},
                                           CadenceCase{"a hundred frames a second", 10, 20},
                                           CadenceCase{"thirty frames a second", 1000.0 / 30, 20},
                                           CadenceCase{"ten frames a second, one batch each", 100, 10}),
                         test_support::CaseName());

class ViewStateSyncTest : public RuntimeFixture {};

TEST_F(ViewStateSyncTest, OneBatchCarriesEveryOwnedViewAndNoneGoesWithoutViews) {
  engine::GameObject& row = scene.CreateObject("Row");
  row.GetTransform().SetPosition({1, 2, 0});
  engine::GameObject& ball = scene.CreateObject("Ball");
  ball.GetTransform().SetPosition({-3, 4, 0});
  const NetworkView& rowView = row.AddComponent<NetworkView>(3);
  const NetworkView& ballView = ball.AddComponent<NetworkView>(2001);
  ViewStateSync sync;
  EXPECT_FALSE(sync.Collect(0, {})) << "nothing owned, nothing sent";
  // Same time as the empty call above: a call without views must not use up the slot, or this
  // batch would be held back.
  const auto batch = sync.Collect(0, {&rowView, &ballView});
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->views.size(), 2u);
  EXPECT_EQ(batch->views[0].viewId, 3);
  EXPECT_EQ(batch->views[0].position, (wire::Vec2{1, 2}));
  EXPECT_EQ(batch->views[1].viewId, 2001);
  EXPECT_EQ(batch->views[1].position, (wire::Vec2{-3, 4}));
  // 75 lies past the slot due at 50, so a batch goes out, and its stamp must carry the real time
  // of the call, not that of the slot.
  const auto next = sync.Collect(75, {&rowView});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->sentAtMs - batch->sentAtMs, 75) << "stamps count from the first batch in milliseconds";
}

TEST_F(ViewStateSyncTest, ShowsAnotherPeersViewFromItsStateAndSkipsViewsNotFound) {
  engine::GameObject& theirs = scene.CreateObject("Their ball");
  theirs.AddComponent<NetworkView>(2001);
  ViewStateSync sync;
  wire::relay::ViewStates states;
  states.senderActor = 2;
  states.sentAtMs = 0;
  states.views = {wire::relay::ViewState{2001, {5, 6}, 0, {}}, wire::relay::ViewState{3, {7, 8}, 0, {}}};
  // Sent and received at 0 gives a clock offset of 0, so Show at 200 is well past the state's
  // time. Its velocity is zero, so extrapolation leaves it at {5, 6}.
  sync.Receive(states, 0);
  engine::GameObject& other = scene.CreateObject("Row");
  // This view does exist in the scene with id 3, so it would move if Show found views by any way
  // other than the callback.
  NetworkView& otherView = other.AddComponent<NetworkView>(3);
  // View 3 is gone on this peer: `find` does not find it.
  sync.Show(200, [&](int32_t id) -> NetworkView* {
    return id == 2001 ? theirs.GetComponent<NetworkView>() : nullptr;
  });
  EXPECT_EQ(theirs.GetTransform().Position(), (engine::Vec3{5, 6, 0}));
  EXPECT_EQ(otherView.GetTransform().Position(), (engine::Vec3{0, 0, 0}));
}

}  // namespace
