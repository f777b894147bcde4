#include <gmock/gmock.h>

#include <functional>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "runtime_fixture.h"
#include "support/test_name.h"

using ::testing::ElementsAre;

namespace {

// Runs tasks given to it; counts what they do.
struct Host : engine::Component {
  std::vector<std::string> journal;
};

class TaskTest : public RuntimeFixture {
 protected:
  TaskTest() : host(scene.CreateObject("host").AddComponent<Host>()) {}
  Host& host;
};

template <class Wait>
engine::Task NoteAfter(Host* host, Wait wait, std::string note) {
  co_await wait;
  host->journal.push_back(note);
}

// One kind of wait per coroutine: clang 14 crashes at -O2 splitting a coroutine whose branches
// await different awaiter types.
engine::Task WaitThenNote(Host* host, double seconds, bool realtime, std::string note) {
  if (realtime) return NoteAfter(host, engine::WaitRealtime(seconds), std::move(note));
  return NoteAfter(host, engine::WaitSeconds(seconds), std::move(note));
}

TEST_F(TaskTest, StartRunsAtOnceUpToTheFirstWait) {
  host.StartTask("immediate", [](Host* h) -> engine::Task {
    h->journal.push_back("before");
    co_await engine::NextFrame();
    h->journal.push_back("after");
  }(&host));
  EXPECT_THAT(host.journal, ElementsAre("before"));
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("before", "after"));
}

TEST_F(TaskTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
  runtime.Time().SetTimeScale(0.5f);
  host.StartTask("scaled", WaitThenNote(&host, 1.0, false, "scaled"));
  host.StartTask("real", WaitThenNote(&host, 1.0, true, "real"));
  RunFrames(59);
  EXPECT_TRUE(host.journal.empty());
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("real")) << "one real second";
  RunFrames(59);
  EXPECT_THAT(host.journal, ElementsAre("real"));
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("real", "scaled")) << "one game second at half speed is 120 frames";
}

TEST_F(TaskTest, SkippedTimeEndsTheWaitsInsideItInTheNextFrameEachOnce) {
  runtime.Time().SetTimeScale(0.5f);
  int ticks = 0;
  host.StartTask("ticking", [](int* count) -> engine::Task {
    while (true) {
      co_await engine::WaitRealtime(1);
      ++*count;
    }
  }(&ticks));
  host.StartTask("real minute", WaitThenNote(&host, 60, true, "real minute"));
  host.StartTask("half a game minute", WaitThenNote(&host, 30, false, "half a game minute"));
  host.StartTask("beyond", WaitThenNote(&host, 61, true, "beyond"));

  runtime.Time().Skip(60);
  EXPECT_TRUE(host.journal.empty()) << "skipping runs no frame";
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("real minute", "half a game minute"));
  EXPECT_EQ(ticks, 1) << "a repeating wait resumes once per frame, not once per skipped second";
  EXPECT_FLOAT_EQ(runtime.Time().UnscaledDeltaTime(), static_cast<float>(engine::GameTime::kFrameSeconds));

  runtime.Time().Skip(1);
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("real minute", "half a game minute", "beyond"));
  EXPECT_EQ(ticks, 2);
}

TEST_F(TaskTest, StoppedTaskNeverResumesAndItsHandleKeepsItsValue) {
  engine::TaskHandle handle = host.StartTask("stopped", WaitThenNote(&host, 0.1, false, "resumed"));
  EXPECT_TRUE(handle.Running());
  host.StopTask(handle);
  EXPECT_FALSE(handle.Running());
  EXPECT_TRUE(handle.IsSet());
  RunFrames(30);
  EXPECT_TRUE(host.journal.empty());
}

TEST_F(TaskTest, TaskStoppingItselfEndsAtItsNextWait) {
  static engine::TaskHandle self;
  self = host.StartTask("self-stopping", [](Host* h) -> engine::Task {
    for (int i = 0;; ++i) {
      h->journal.push_back("step");
      if (i == 1) h->StopTask(self);
      co_await engine::NextFrame();
    }
  }(&host));
  RunFrames(5);
  EXPECT_THAT(host.journal, ElementsAre("step", "step"));
  self = {};
}

TEST_F(TaskTest, TaskDiesWithItsObjectAndWithDeactivation) {
  struct Probe {
    bool* destroyed;
    ~Probe() { *destroyed = true; }
  };
  bool localsDestroyed = false;
  engine::TaskHandle handle = host.StartTask("dies", [](Host* h, bool* flag) -> engine::Task {
    Probe probe{flag};
    for (;;) {
      co_await engine::NextFrame();
      h->journal.push_back("tick");
    }
  }(&host, &localsDestroyed));
  RunFrames(2);
  EXPECT_EQ(host.journal.size(), 2u);
  host.Object().SetActive(false);
  EXPECT_FALSE(handle.Running());
  EXPECT_TRUE(localsDestroyed) << "stopping frees the coroutine frame at once";

  host.Object().SetActive(true);
  host.journal.clear();
  handle = host.StartTask("dies with object", WaitThenNote(&host, 0.5, false, "never"));
  runtime.Destroy(host.Object());
  RunFrames(60);
  EXPECT_FALSE(handle.Running());
}

TEST_F(TaskTest, InactiveObjectStartsNoTask) {
  engine::LogCapture log;
  host.Object().SetActive(false);
  engine::TaskHandle handle = host.StartTask("refused", WaitThenNote(&host, 0, false, "ran"));
  EXPECT_FALSE(handle.IsSet());
  EXPECT_TRUE(log.Contains("Task 'refused' not started: object 'host' is inactive"));
}

TEST_F(TaskTest, WaitBegunInUpdateEndsInALaterFrame) {
  struct StartsInUpdate : engine::Component {
    std::vector<int64_t> resumedInFrames;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      StartTask("from update", [](StartsInUpdate* self) -> engine::Task {
        co_await engine::NextFrame();
        self->resumedInFrames.push_back(self->GetRuntime().Time().FrameCount());
        co_await engine::WaitSeconds(0);
        self->resumedInFrames.push_back(self->GetRuntime().Time().FrameCount());
      }(this));
    }
  };
  auto& starter = scene.CreateObject("starter").AddComponent<StartsInUpdate>();
  RunFrames(4);
  EXPECT_EQ(starter.resumedInFrames, (std::vector<int64_t>{2, 3})) << "started in frame 1's Update";
}

TEST_F(TaskTest, EachTaskResumesAtMostOncePerFrame) {
  int resumes = 0;
  host.StartTask("zero waits", [](int* count) -> engine::Task {
    for (;;) {
      co_await engine::WaitSeconds(0);
      ++*count;
    }
  }(&resumes));
  RunFrames(10);
  EXPECT_EQ(resumes, 10);
}

TEST_F(TaskTest, ExceptionEndsTheTaskAndIsLoggedWithItsName) {
  engine::LogCapture log;
  engine::TaskHandle handle = host.StartTask("fragile", [](Host* h) -> engine::Task {
    co_await engine::NextFrame();
    h->journal.push_back("about to fail");
    throw std::runtime_error("bad data");
  }(&host));
  RunFrames(3);
  EXPECT_THAT(host.journal, ElementsAre("about to fail"));
  EXPECT_FALSE(handle.Running());
  EXPECT_TRUE(log.Contains("Task 'fragile' failed: bad data"));
}

TEST_F(TaskTest, AwaitedOperationResumesInTheFirstFrameAfterItCompletes) {
  engine::Pending<int> pending;
  int received = 0;
  host.StartTask("await", [](engine::Pending<int> op, int* out) -> engine::Task {
    *out = co_await op;
  }(pending, &received));
  RunFrames(3);
  EXPECT_EQ(received, 0);
  std::thread worker([pending]() mutable { pending.Complete(42); });
  worker.join();
  RunFrames(1);
  EXPECT_EQ(received, 42);
}

TEST_F(TaskTest, FailedOperationRethrowsInTheTask) {
  engine::LogCapture log;
  engine::Pending<int> pending;
  host.StartTask("await failure", [](engine::Pending<int> op) -> engine::Task { co_await op; }(pending));
  pending.Fail(std::make_exception_ptr(std::runtime_error("time-out")));
  RunFrames(1);
  EXPECT_TRUE(log.Contains("Task 'await failure' failed: time-out"));
}


// The waits a task can repeat; each ends no earlier than the next frame's task phase (or end).
enum class Wait { NextFrame, ZeroSeconds, ZeroRealSeconds, DoneOperation, EndOfFrame };

// Sets *freed when the task's frame is destroyed, if given.
struct FreedFlag {
  bool* freed;
  ~FreedFlag() {
    if (freed) *freed = true;
  }
};

engine::Task NoteEveryWait(std::vector<std::string>* journal, std::string note, Wait wait,
                           bool* freed = nullptr) {
  FreedFlag flag{freed};
  for (;;) {
    switch (wait) {
      case Wait::NextFrame: co_await engine::NextFrame(); break;
      case Wait::ZeroSeconds: co_await engine::WaitSeconds(0); break;
      case Wait::ZeroRealSeconds: co_await engine::WaitRealtime(0); break;
      case Wait::DoneOperation: {
        engine::Pending<int> done;
        done.Complete(0);
        co_await done;
        break;
      }
      case Wait::EndOfFrame: co_await engine::EndOfFrame(); break;
    }
    journal->push_back(note);
  }
}

// Starts tasks from its first Update, so that their waits begin inside a frame.
struct UpdateStarter : engine::Component {
  std::function<void(UpdateStarter&)> onFirstUpdate;
  void Update() override {
    if (auto start = std::exchange(onFirstUpdate, nullptr)) start(*this);
  }
};

TEST_F(TaskTest, ResumesFollowTheOrderTheWaitsBegan) {
  for (auto [note, wait] : {std::pair{"a", Wait::NextFrame}, {"b", Wait::ZeroSeconds},
                            {"c", Wait::NextFrame}, {"d", Wait::ZeroRealSeconds},
                            {"e", Wait::DoneOperation}, {"f", Wait::EndOfFrame}}) {
    host.StartTask(note, NoteEveryWait(&host.journal, note, wait));
  }
  auto& starter = scene.CreateObject("starter").AddComponent<UpdateStarter>();
  starter.onFirstUpdate = [this](UpdateStarter& self) {
    self.StartTask("late next", NoteEveryWait(&host.journal, "late next", Wait::NextFrame));
    self.StartTask("late timed", NoteEveryWait(&host.journal, "late timed", Wait::ZeroSeconds));
  };
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("a", "c", "b", "d", "e", "f"));
  host.journal.clear();
  RunFrames(1);
  EXPECT_THAT(host.journal, ElementsAre("late next", "a", "c", "late timed", "b", "d", "e", "f"))
      << "next-frame waits first, then timed ones, each in the order they began";
}

struct StopCase {
  const char* name;
  Wait victimWait;
  bool victimStartsInUpdate;  // else before the first frame, ahead of the frame's Update
};

class TaskStopTest : public TaskTest, public ::testing::WithParamInterface<StopCase> {};

// The stopper resumes first in frame 1 and stops the victim, which is then due in the same task
// phase, at the end of the frame, or (started in that frame's Update) in the next frame.
TEST_P(TaskStopTest, StoppedTaskNeverResumesWhereverItWaits) {
  engine::TaskHandle victim;
  bool victimFreed = false;
  const auto startVictim = [&](engine::Component& owner) {
    const Wait wait = GetParam().victimWait;
    victim = owner.StartTask("victim", NoteEveryWait(&host.journal, "victim", wait, &victimFreed));
  };
  host.StartTask("stopper", [](Host* h, engine::TaskHandle* target, bool* freed) -> engine::Task {
    co_await engine::NextFrame();
    h->StopTask(*target);
    h->journal.push_back(*freed ? "stopped and freed" : "stopped, not freed");
  }(&host, &victim, &victimFreed));
  auto& starter = scene.CreateObject("starter").AddComponent<UpdateStarter>();
  if (GetParam().victimStartsInUpdate) {
    starter.onFirstUpdate = [&](UpdateStarter& self) { startVictim(self); };
  } else {
    startVictim(host);
  }
  RunFrames(3);
  EXPECT_THAT(host.journal, ElementsAre("stopped and freed"));
  EXPECT_FALSE(victim.Running());
}

INSTANTIATE_TEST_SUITE_P(
    AllWaits, TaskStopTest,
    ::testing::Values(StopCase{"NextFrameStartedBeforeTheFrame", Wait::NextFrame, false},
                      StopCase{"NextFrameStartedInUpdate", Wait::NextFrame, true},
                      StopCase{"ZeroSecondsStartedBeforeTheFrame", Wait::ZeroSeconds, false},
                      StopCase{"ZeroSecondsStartedInUpdate", Wait::ZeroSeconds, true},
                      StopCase{"ZeroRealSecondsStartedBeforeTheFrame", Wait::ZeroRealSeconds, false},
                      StopCase{"ZeroRealSecondsStartedInUpdate", Wait::ZeroRealSeconds, true},
                      StopCase{"DoneOperationStartedBeforeTheFrame", Wait::DoneOperation, false},
                      StopCase{"DoneOperationStartedInUpdate", Wait::DoneOperation, true},
                      StopCase{"EndOfFrameStartedBeforeTheFrame", Wait::EndOfFrame, false},
                      StopCase{"EndOfFrameStartedInUpdate", Wait::EndOfFrame, true}),
    test_support::CaseName());

}  // namespace
