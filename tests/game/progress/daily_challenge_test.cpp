/*
 * Checks daily challenges at two levels: a single challenge that keeps its progress and claim in a
 * preference store, and a keeper component that counts logins, adds progress and resets the day.
 * The first fixture supplies the store in a temporary folder. The second adds a headless runtime
 * and points the network clock at a server process whose date the tests set. A refresh asks the
 * clock component in the scene, which compares the server's date with the stored last login, and
 * the tests then compare the progress and claims of the whole list.
 */
#include "game/progress/daily_challenge.h"

#include <gtest/gtest.h>

#include <spdlog/fmt/fmt.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "game/progress/daily_challenge_script.h"
#include "game/store/scrambled_prefs.h"
#include "game/store/security.h"
#include "game/progress/time_script.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "wire/http_date.h"

namespace game {
namespace {

using Type = DailyChallengeType;

// A preference store in a fresh temporary folder, removed with it.
class DailyChallengeTest : public ::testing::Test {
 protected:
  DailyChallengeTest() { store = engine::PreferenceStore::Open(_folder / "prefs.db"); }
  // Members are destroyed in reverse order of declaration, so without this reset _folder, declared
  // last, would be removed while the store is still open.
  ~DailyChallengeTest() override { store.reset(); }  // closed before its folder goes

  // BindStore gets a raw pointer to the fixture's store, so the returned challenge must not be
  // used after the fixture is gone.
  DailyChallenge Bound(Type type, int32_t target) {
    DailyChallenge challenge("text", type, target, 10);
    challenge.BindStore(store.get());
    return challenge;
  }

  std::unique_ptr<engine::PreferenceStore> store;

 private:
  test_support::TempFolder _folder{"daily"};
};

TEST_F(DailyChallengeTest, KindNamesAreTheStoredKeyPrefixes) {
  struct Case {
    Type type;
    int32_t target;
    const char* progressKey;
  };
  // A key is the kind's name followed by the target, so PlayCount with target 3 gives
  // "PlayCount3", and the claim goes under "PlayCount3 Claimed". Renaming a kind would therefore
  // cut players off from their saved values.
  for (const Case& c : {Case{Type::Login, 1, "Login1"}, Case{Type::PlayCount, 3, "PlayCount3"},
                        Case{Type::PlayTimes, 120, "PlayTimes120"}, Case{Type::Goal, 10, "Goal10"}}) {
    const DailyChallenge challenge("text", c.type, c.target, 0);
    EXPECT_EQ(challenge.ProgressKey(), c.progressKey);
    EXPECT_EQ(challenge.ClaimedKey(), std::string(c.progressKey) + " Claimed");
    EXPECT_EQ(DailyChallengeTypeFromName(DailyChallengeTypeName(c.type)), c.type);
  }
  // Names are matched with their case, and an unknown name gives nullopt rather than some default
  // kind.
  EXPECT_EQ(DailyChallengeTypeFromName("goal"), std::nullopt);
  EXPECT_EQ(DailyChallengeTypeFromName(""), std::nullopt);
}

TEST_F(DailyChallengeTest, ValuesAreStoredUnderGoal10AndGoal10Claimed) {
  DailyChallenge goal = Bound(Type::Goal, 10);
  goal.SetProgress(7);
  goal.SetIsClaimed(true);
  EXPECT_EQ(ScrambledRead(*store, "Goal10"), "7");
  EXPECT_EQ(ScrambledRead(*store, "Goal10 Claimed"), "1");
  goal.SetIsClaimed(false);
  EXPECT_EQ(ScrambledRead(*store, "Goal10 Claimed"), "0");

  // Values written past the challenge object are seen by its next read, so it may not cache them.
  // A stored "2" still counts as claimed, although the setter writes only "1" or "0".
  ScrambledWrite(*store, "Goal10", "4");
  ScrambledWrite(*store, "Goal10 Claimed", "2");
  EXPECT_EQ(goal.Progress(), 4);
  EXPECT_TRUE(goal.IsClaimed());
}

TEST_F(DailyChallengeTest, AbsentValuesReadAsProgressZeroAndNotClaimed) {
  const DailyChallenge goal = Bound(Type::Goal, 10);
  EXPECT_EQ(goal.Progress(), 0);
  EXPECT_FALSE(goal.IsClaimed());
  EXPECT_FALSE(goal.IsUnlock());
  // Reading must not create the entry. The store is asked directly here, so the test has to hash
  // the key name itself.
  EXPECT_FALSE(store->HasKey(Security::EncriptMD5(u"Goal10")));
}

TEST_F(DailyChallengeTest, ProgressIsClampedToZeroThroughTarget) {
  DailyChallenge goal = Bound(Type::Goal, 10);
  struct Case {
    int32_t set;
    int32_t stored;
  };
  // With a target of 10, both 11 and INT32_MAX end as 10, while -5 and INT32_MIN end as 0. Only a
  // stored 10 unlocks the challenge; 7 does not.
  for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{7, 7}, Case{10, 10}, Case{11, 10}, Case{INT32_MAX, 10},
                       Case{INT32_MIN, 0}}) {
    goal.SetProgress(c.set);
    EXPECT_EQ(goal.Progress(), c.stored) << "set " << c.set;
    EXPECT_EQ(goal.IsUnlock(), c.stored == 10) << "set " << c.set;
  }
}

TEST_F(DailyChallengeTest, SameKindAndTargetShareProgressAndClaim) {
  DailyChallenge first = Bound(Type::PlayCount, 3);
  // The text and the last argument differ from those of first, but neither is part of the key:
  // both challenges use "PlayCount3". The other two use "PlayCount4" and "Goal3" and must stay
  // untouched.
  DailyChallenge twin("another text", Type::PlayCount, 3, 99);
  twin.BindStore(store.get());
  const DailyChallenge otherTarget = Bound(Type::PlayCount, 4);
  const DailyChallenge otherKind = Bound(Type::Goal, 3);

  first.SetProgress(3);
  first.SetIsClaimed(true);
  EXPECT_EQ(twin.Progress(), 3);
  EXPECT_TRUE(twin.IsClaimed());
  for (const DailyChallenge* other : {&otherTarget, &otherKind}) {
    EXPECT_EQ(other->Progress(), 0);
    EXPECT_FALSE(other->IsClaimed());
  }
}

// Setters on an unbound challenge drop the value without an error, and the getters answer as they
// do for absent keys.
TEST_F(DailyChallengeTest, WithoutAStoreReadsAsEmptyAndKeepsNothing) {
  DailyChallenge goal("text", Type::Goal, 10, 10);
  goal.SetProgress(5);
  goal.SetIsClaimed(true);
  EXPECT_EQ(goal.Progress(), 0);
  EXPECT_FALSE(goal.IsClaimed());
}

// The real plunkfield-server with its settable test clock, standing at an HTTP date.
class TimeServer {
 public:
  // Every test starts from this same date, which is why the expected LastLogin texts below can be
  // written out in full.
  TimeServer() { SetDate("Wed, 23 Dec 2026 03:00:00 GMT"); }
  std::string Url() const { return _process.Url("/"); }
  void SetDate(const std::string& date) const {
    const auto at = wire::ParseHttpDate(date);
    // A mistyped date in a test fails here with its text instead of setting the clock from an
    // empty optional.
    if (!at) throw std::invalid_argument("not an HTTP date: " + date);
    _process.SetClockUnixSeconds(at->time_since_epoch().count());
  }
  // From now on the clock's requests find nobody to answer.
  void Stop() { _process.Stop(); }

 private:
  test_support::ServerProcess _process;  // with --test-clock
};

// A headless runtime with the store and input as services, the time server configured, and a
// keeper of one challenge of each kind.
class DailyChallengeScriptTest : public DailyChallengeTest {
 protected:
  DailyChallengeScriptTest() : scene(runtime.Scenes().CreateScene("Main")) {
    runtime.SetService<engine::PreferenceStore>(store.get());
    TimeScript::Configure(TimeServerSettings{time.Url(), std::chrono::milliseconds(2000)});
  }
  // Configure is static, so the address of this test's server would otherwise carry over into the
  // next test. The service pointer is cleared while the store still exists; the base destructor
  // closes the store later.
  ~DailyChallengeScriptTest() override {
    TimeScript::Configure(TimeServerSettings{});
    runtime.SetService<engine::PreferenceStore>(nullptr);
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
  }

  // The order matters, because tests pick entries by index: 0 is the login, 1 the play count, 2
  // the play time and 3 the goals.
  static DailyChallengeScript::SceneData OneOfEachKind() {
    return {{DailyChallenge("Log in today", Type::Login, 1, 20), DailyChallenge("Play 5 games", Type::PlayCount, 5, 30),
             DailyChallenge("Play 120 seconds", Type::PlayTimes, 120, 40),
             DailyChallenge("Score 10 goals", Type::Goal, 10, 50)}};
  }
  // No frame has run when this returns, so the keeper's start work, such as counting a login,
  // waits for RunFrames. Each call adds a further keeper to the scene.
  DailyChallengeScript& Keeper(DailyChallengeScript::SceneData data = OneOfEachKind()) {
    return scene.CreateObject("Keeper").AddComponent<DailyChallengeScript>(std::move(data));
  }
  TimeScript& Clock() { return scene.CreateObject("Clock").AddComponent<TimeScript>(); }

  // progress/claimed of every challenge, for comparing whole states.
  static std::vector<std::pair<int32_t, bool>> State(const DailyChallengeScript& keeper) {
    std::vector<std::pair<int32_t, bool>> state;
    for (const DailyChallenge& c : keeper.Challenge()) state.emplace_back(c.Progress(), c.IsClaimed());
    return state;
  }
  static void SetAll(DailyChallengeScript& keeper, int32_t progress, bool claimed) {
    // Progress is clamped for each entry separately: SetAll with 2 leaves the login, whose target
    // is 1, at 1 and the others of OneOfEachKind at 2.
    for (DailyChallenge& c : keeper.Challenge()) {
      c.SetProgress(progress);
      c.SetIsClaimed(claimed);
    }
  }

  // The order of these members is the order of construction. The runtime must come before input
  // and scene, which are made from it, and the server must be up before the constructor body asks
  // for its URL.
  TimeServer time;
  engine::Runtime runtime;
  engine::Input input{runtime};
  engine::Scene& scene;
};

TEST_F(DailyChallengeScriptTest, ClassDefaultReservesFourSlots) {
  EXPECT_EQ(DailyChallengeScript::SceneData{}.challenge.size(), DailyChallengeScript::kReservedSlots);
  // Pins the constant itself, which the comparison above would let change together with the
  // default size.
  EXPECT_EQ(DailyChallengeScript::kReservedSlots, 4u);
}

TEST_F(DailyChallengeScriptTest, AddedProgressStopsAtTargetAndTouchesOnlyItsKind) {
  DailyChallengeScript& keeper = Keeper();
  DailyChallenge& goal = keeper.Challenge()[3];
  goal.SetProgress(7);
  // 7 + 5 stops at the target 10. 10 + INT32_MAX does not fit in int32_t and must still end at 10.
  // Negative amounts are taken too: -3 gives 7, and INT32_MIN ends at 0.
  keeper.AddProgress_DailyChallenge(Type::Goal, 5);
  EXPECT_EQ(goal.Progress(), 10);
  keeper.AddProgress_DailyChallenge(Type::Goal, INT32_MAX);
  EXPECT_EQ(goal.Progress(), 10);
  keeper.AddProgress_DailyChallenge(Type::Goal, -3);
  EXPECT_EQ(goal.Progress(), 7);
  keeper.AddProgress_DailyChallenge(Type::Goal, INT32_MIN);
  EXPECT_EQ(goal.Progress(), 0);
  EXPECT_EQ(keeper.Challenge()[1].Progress(), 0);
  EXPECT_EQ(keeper.Challenge()[2].Progress(), 0);
}

TEST_F(DailyChallengeScriptTest, PlayTimesResetSparesFinishedChallengesAndOtherKinds) {
  DailyChallengeScript& keeper = Keeper({{DailyChallenge("short", Type::PlayTimes, 60, 10),
                                          DailyChallenge("long", Type::PlayTimes, 120, 20),
                                          DailyChallenge("games", Type::PlayCount, 5, 30)}});
  auto& list = keeper.Challenge();
  // 60 of 60 is finished and survives the reset, 40 of 120 is unfinished and falls back to 0, and
  // the play count is of another kind.
  list[0].SetProgress(60);
  list[1].SetProgress(40);
  list[2].SetProgress(2);
  keeper.ResetProgress_DailyChallenge(Type::PlayTimes);
  EXPECT_EQ(list[0].Progress(), 60);
  EXPECT_EQ(list[1].Progress(), 0);
  EXPECT_EQ(list[2].Progress(), 2);
}

TEST_F(DailyChallengeScriptTest, EntriesSharingAStoredValueTakeEachReportOnceAndMoveTogether) {
  DailyChallengeScript& keeper = Keeper({{DailyChallenge("Score 10 goals", Type::Goal, 10, 50),
                                          DailyChallenge("Score 10 goals again", Type::Goal, 10, 50),
                                          DailyChallenge("Score 20 goals", Type::Goal, 20, 80),
                                          DailyChallenge("Play 5 games", Type::PlayCount, 5, 10),
                                          DailyChallenge("Play 5 games too", Type::PlayCount, 5, 10)}});
  auto& list = keeper.Challenge();
  // The first two entries share the stored "Goal10", so adding the report once for each entry
  // would give 6 instead of 3. The entry with target 20 has a value of its own and takes the same
  // 3.
  keeper.AddProgress_DailyChallenge(Type::Goal, 3);
  keeper.AddProgress_DailyChallenge(Type::PlayCount, 1);
  const std::vector<int32_t> expected = {3, 3, 3, 1, 1};
  std::vector<int32_t> progress;
  for (const DailyChallenge& challenge : list) progress.push_back(challenge.Progress());
  EXPECT_EQ(progress, expected) << "3 goals are 3 for every goal challenge, however many share a value";
  EXPECT_EQ(ScrambledRead(*store, "Goal10"), "3");

  // The claim is shared in the same way through "Goal10 Claimed", while the third entry looks
  // under "Goal20 Claimed".
  list[0].SetIsClaimed(true);
  EXPECT_TRUE(list[1].IsClaimed());
  EXPECT_FALSE(list[2].IsClaimed());
}

TEST_F(DailyChallengeScriptTest, InstanceIsTheFirstLiveActiveKeeper) {
  EXPECT_EQ(DailyChallengeScript::Instance(), nullptr);
  DailyChallengeScript& first = Keeper();
  EXPECT_EQ(DailyChallengeScript::Instance(), &first);
  first.Object().SetActive(false);
  EXPECT_EQ(DailyChallengeScript::Instance(), nullptr);
  DailyChallengeScript& second = Keeper();
  EXPECT_EQ(DailyChallengeScript::Instance(), &second);
  // Having been created earlier is not enough: once switched off and on again, first has to wait
  // until second is gone.
  first.Object().SetActive(true);
  EXPECT_EQ(DailyChallengeScript::Instance(), &second);
  runtime.Destroy(second.Object());
  RunFrames(1);
  EXPECT_EQ(DailyChallengeScript::Instance(), &first);
}

TEST_F(DailyChallengeScriptTest, StartCountsOneLoginOnceTheClockIsThere) {
  DailyChallengeScript& keeper = Keeper();
  const DailyChallenge& login = keeper.Challenge()[0];
  // Two and a half seconds without a clock count no login, but the keeper must not give up
  // looking.
  RunFrames(150);
  EXPECT_EQ(login.Progress(), 0);
  Clock();
  RunFrames(60);  // the keeper looks again once a second
  EXPECT_EQ(login.Progress(), 1);
  EXPECT_EQ(State(keeper)[1].first, 0);
}

TEST_F(DailyChallengeScriptTest, StartWithClockPresentCountsLoginAtOnce) {
  Clock();
  // The target is 3 so that a second count would show; with a target of 1 the clamp would hide it.
  DailyChallengeScript& keeper = Keeper({{DailyChallenge("three starts", Type::Login, 3, 10)}});
  RunFrames(1);
  EXPECT_EQ(keeper.Challenge()[0].Progress(), 1);
  RunFrames(120);
  EXPECT_EQ(keeper.Challenge()[0].Progress(), 1);
}

// A fresh install: the login counted at start is claimed before the clock has ever answered. The
// first answer records the login and opens the first day; the claim stands until the next day.
// The same holds when the stored login cannot be read.
struct FirstLoginCase {
  const char* name;
  const char* storedLogin;  // null: nothing stored
};
// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FirstLoginCase& c, std::ostream* out) { *out << c.name; }

class DailyChallengeFirstLoginTest : public DailyChallengeScriptTest,
                                     public ::testing::WithParamInterface<FirstLoginCase> {};

TEST_P(DailyChallengeFirstLoginTest, FirstRecordedLoginKeepsTodaysClaimsAndTheNextDayResets) {
  // Must be written before the first refresh reads it. With a null the key stays absent, which is
  // the fresh install.
  if (GetParam().storedLogin) ScrambledWrite(*store, TimeScript::kLastLoginKey, GetParam().storedLogin);
  Clock();
  DailyChallengeScript& keeper = Keeper();
  RunFrames(1);
  keeper.Challenge()[0].SetIsClaimed(true);
  keeper.Challenge()[3].SetProgress(4);
  const std::vector<std::pair<int32_t, bool>> today = {{1, true}, {0, false}, {0, false}, {4, false}};
  ASSERT_EQ(State(keeper), today);

  keeper.RefreshChallenge();
  EXPECT_EQ(State(keeper), today) << "the login reward cannot be claimed a second time today";
  EXPECT_EQ(ScrambledRead(*store, "LastLogin"), "Wed, 23 Dec 2026 03:00:00 GMT");
  time.SetDate("Wed, 23 Dec 2026 03:01:00 GMT");
  keeper.RefreshChallenge();
  EXPECT_EQ(State(keeper), today);

  // Exactly 24 hours after the recorded 03:00:00 counts as a new day. This holds only because the
  // refresh at 03:01:00 left the stored login alone; had it moved, just 23 hours and 59 minutes
  // would have passed. The new login is counted right after the reset, so the first entry reads 1
  // and unclaimed while the goals drop from 4 to 0.
  time.SetDate("Thu, 24 Dec 2026 03:00:00 GMT");
  keeper.RefreshChallenge();
  const std::vector<std::pair<int32_t, bool>> nextDay = {{1, false}, {0, false}, {0, false}, {0, false}};
  EXPECT_EQ(State(keeper), nextDay);
  EXPECT_TRUE(keeper.Challenge()[0].IsUnlock());
  EXPECT_EQ(ScrambledRead(*store, "LastLogin"), "Thu, 24 Dec 2026 03:00:00 GMT");
}

INSTANTIATE_TEST_SUITE_P(StoredLogins, DailyChallengeFirstLoginTest,
                         ::testing::Values(FirstLoginCase{"NothingStored", nullptr}, FirstLoginCase{"Zero", "0"},
                                           FirstLoginCase{"Unreadable", "Tuesday-ish"}),
                         [](const ::testing::TestParamInfo<FirstLoginCase>& info) {
                           // GoogleTest builds the test names from these, so they must be unique
                           // and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(DailyChallengeScriptTest, ResetComesOnlyOnceADayHasPassed) {
  Clock();
  DailyChallengeScript& keeper = Keeper();
  // Records 03:00:00 as the last login, the moment from which the dates below are measured.
  keeper.RefreshChallenge();
  SetAll(keeper, 2, true);
  const auto before = State(keeper);

  time.SetDate("Wed, 23 Dec 2026 03:10:00 GMT");
  keeper.RefreshChallenge();
  EXPECT_EQ(State(keeper), before);
  // The calendar date has changed, but one second is still lacking to 24 hours, so nothing may be
  // reset.
  time.SetDate("Thu, 24 Dec 2026 02:59:59 GMT");
  keeper.RefreshChallenge();
  EXPECT_EQ(State(keeper), before);

  time.SetDate("Thu, 24 Dec 2026 04:00:00 GMT");
  keeper.RefreshChallenge();
  const std::vector<std::pair<int32_t, bool>> reset = {{1, false}, {0, false}, {0, false}, {0, false}};
  EXPECT_EQ(State(keeper), reset);
}

TEST_F(DailyChallengeScriptTest, ClockFailureKeepsEveryChallenge) {
  Clock();
  DailyChallengeScript& keeper = Keeper();
  SetAll(keeper, 1, true);
  const auto before = State(keeper);
  time.Stop();
  // The clock's error reaches the caller of RefreshChallenge, and it must do so before any entry
  // has been changed.
  EXPECT_ANY_THROW(keeper.RefreshChallenge());
  EXPECT_EQ(State(keeper), before);
}

TEST_F(DailyChallengeScriptTest, RefreshWithoutClockChangesNothing) {
  engine::LogCapture log;
  DailyChallengeScript& keeper = Keeper();
  SetAll(keeper, 1, true);
  const auto before = State(keeper);
  // With no clock component in the scene the refresh logs and returns, unlike a clock that fails
  // to get an answer, which throws.
  keeper.RefreshChallenge();
  EXPECT_EQ(State(keeper), before);
  EXPECT_TRUE(log.ContainsSubstring("no network clock"));
}

}  // namespace
}  // namespace game
