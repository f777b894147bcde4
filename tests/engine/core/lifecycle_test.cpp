#include <gmock/gmock.h>

#include "engine/core/log.h"
#include "runtime_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LifecycleTest : public RuntimeFixture {};

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceThenStartBeforeFirstFixedUpdateAndUpdate) {
  scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"));
  RunFrames(1);
  EXPECT_EQ(journal.size(), 7u);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Start"), 1);
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWaitsForActivation) {
  engine::GameObject& parent = scene.CreateObject("parent");
  parent.SetActive(false);
  engine::GameObject& child = scene.CreateObject("child", &parent.GetTransform());
  child.AddComponent<Recorder>(journal, "c");
  RunFrames(2);
  EXPECT_THAT(journal, IsEmpty());
  parent.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable"));
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update"));
  parent.SetActive(false);
  EXPECT_EQ(journal.back(), "c.OnDisable");
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
}

TEST_F(LifecycleTest, ConstructionDefersAwakeUntilTheWholeTreeExists) {
  runtime.BeginConstruction();
  scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
  scene.CreateObject("b").AddComponent<Recorder>(journal, "b");
  EXPECT_THAT(journal, IsEmpty());
  runtime.EndConstruction();
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
}

TEST_F(LifecycleTest, DestroyRunsAtEndOfFrameWithDisableThenDestroyAndEmptiesReferences) {
  engine::GameObject& parent = scene.CreateObject("parent");
  engine::GameObject& child = scene.CreateObject("child", &parent.GetTransform());
  auto& recorder = child.AddComponent<Recorder>(journal, "c");
  engine::Ref<engine::GameObject> parentRef(&parent);
  engine::Ref<engine::GameObject> childRef(&child);
  engine::Ref<Recorder> componentRef(&recorder);
  RunFrames(1);
  journal.clear();

  runtime.Destroy(parent);
  EXPECT_TRUE(parentRef) << "destroy is deferred to the end of the frame";
  RunFrames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.Get(), nullptr);
  EXPECT_THAT(journal, ElementsAre("c.FixedUpdate", "c.Update", "c.OnDisable", "c.OnDestroy"));
  EXPECT_TRUE(scene.Objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledGameTime) {
  engine::Ref<engine::GameObject> ref(&scene.CreateObject("shortLived"));
  runtime.Time().SetTimeScale(0.5f);
  runtime.Destroy(*ref, 1.0);
  RunFrames(119);
  EXPECT_TRUE(ref) << "one game second at half speed is two real seconds";
  RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  struct Throwing : engine::Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine::LogCapture log;
  scene.CreateObject("bad").AddComponent<Throwing>();
  scene.CreateObject("good").AddComponent<Recorder>(journal, "good");
  RunFrames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 2);
  EXPECT_TRUE(log.ContainsSubstring("Update of 'bad' failed: boom"));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartBeforeTheirOwnFirstUpdate) {
  struct Spawner : engine::Component {
    std::vector<std::string>* journal;
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      Object().GetScene().CreateObject("late").AddComponent<Recorder>(*journal, "late");
    }
  };
  scene.CreateObject("spawner").AddComponent<Spawner>().journal = &journal;
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("late.Awake", "late.OnEnable"));
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("late.Awake", "late.OnEnable", "late.Start", "late.FixedUpdate", "late.Update"));
}

// The frame loop keeps lists of the components that have an Update or a FixedUpdate; one inherited
// from a base class counts, and the order stays the order of creation across all classes.
TEST_F(LifecycleTest, UpdatesRunInCreationOrderWhateverClassDeclaresThem) {
  struct StartOnly : engine::Component {
    std::vector<std::string>* journal;
    void Start() override { journal->push_back("plain.Start"); }
  };
  struct InheritsUpdate : Recorder {
    using Recorder::Recorder;
  };
  scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
  scene.CreateObject("plain").AddComponent<StartOnly>().journal = &journal;
  scene.CreateObject("b").AddComponent<InheritsUpdate>(journal, "b");
  RunFrames(1);
  journal.clear();
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update"));
}

// Waiting starts are looked at again only after something was woken; each way of waking counts.
TEST_F(LifecycleTest, AComponentWaitingForStartStartsOnceEnabledOrActivatedAfterFramesOfWaiting) {
  engine::GameObject& object = scene.CreateObject("a");
  Recorder& disabled = object.AddComponent<Recorder>(journal, "a");
  disabled.SetEnabled(false);
  engine::GameObject& parent = scene.CreateObject("parent");
  parent.SetActive(false);
  scene.CreateObject("child", &parent.GetTransform()).AddComponent<Recorder>(journal, "c");
  RunFrames(3);
  journal.clear();
  disabled.SetEnabled(true);
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"));
  journal.clear();
  RunFrames(2);
  parent.SetActive(true);
  journal.clear();
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("c.Start", "a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update"));
}


// An object's activity follows its ancestors through activations and moves, and a callback run for
// one object of a tree already sees the rest of the tree as it now is.
TEST_F(LifecycleTest, ActivityFollowsAncestorsAndCallbacksSeeTheWholeTreeAsItNowIs) {
  struct ReadsChild : engine::Component {
    explicit ReadsChild(std::vector<std::string>& seen) : seen(seen) {}
    void OnEnable() override {
      const auto& children = GetTransform().Children();
      if (!children.empty()) seen.push_back(children[0]->Object().ActiveInHierarchy() ? "child on" : "child off");
    }
    std::vector<std::string>& seen;
  };
  engine::GameObject& root = scene.CreateObject("root");
  engine::GameObject& middle = scene.CreateObject("middle", &root.GetTransform());
  engine::GameObject& leaf = scene.CreateObject("leaf", &middle.GetTransform());
  engine::GameObject& elsewhere = scene.CreateObject("elsewhere");
  middle.AddComponent<ReadsChild>(journal);
  root.SetActive(false);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  journal.clear();
  root.SetActive(true);
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  EXPECT_THAT(journal, ElementsAre("child on"));
  elsewhere.SetActive(false);
  middle.GetTransform().SetParent(&elsewhere.GetTransform(), false);
  EXPECT_FALSE(leaf.ActiveInHierarchy()) << "moved under an inactive object";
  middle.GetTransform().SetParent(nullptr, false);
  EXPECT_TRUE(leaf.ActiveInHierarchy()) << "moved out to the top of the scene";
  leaf.SetActive(false);
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_FALSE(leaf.ActiveInHierarchy()) << "its own flag still holds it";
}

// Starts keep the order the components came in, whether they waited for an activation or are new.
TEST_F(LifecycleTest, AWaitingComponentActivatedBesideANewOneStartsFirst) {
  engine::GameObject& parent = scene.CreateObject("parent");
  parent.SetActive(false);
  scene.CreateObject("old", &parent.GetTransform()).AddComponent<Recorder>(journal, "old");
  RunFrames(2);
  scene.CreateObject("new").AddComponent<Recorder>(journal, "new");
  parent.SetActive(true);
  journal.clear();
  RunFrames(1);
  EXPECT_THAT(journal, ElementsAre("old.Start", "new.Start", "old.FixedUpdate", "new.FixedUpdate", "old.Update",
                                   "new.Update"));
}
TEST_F(LifecycleTest, FindsActiveObjectsByNameTagAndType) {
  engine::GameObject& ball = scene.CreateObject("Ball");
  ball.SetTag("Player");
  ball.AddComponent<Recorder>(journal, "ball");
  engine::GameObject& hidden = scene.CreateObject("Hidden");
  hidden.SetTag("Player");
  hidden.SetActive(false);
  EXPECT_EQ(runtime.Find("Ball"), &ball);
  EXPECT_EQ(runtime.Find("Hidden"), nullptr);
  EXPECT_EQ(runtime.FindGameObjectsWithTag("Player"), std::vector<engine::GameObject*>{&ball});
  EXPECT_EQ(runtime.FindObjectOfType<Recorder>(), ball.GetComponent<Recorder>());
  runtime.Destroy(ball);
  RunFrames(1);
  EXPECT_EQ(runtime.FindWithTag("Player"), nullptr);
  EXPECT_EQ(runtime.FindObjectOfType<Recorder>(), nullptr);
}

// Tag searches read a per-tag list; it must keep the scene's order through retagging, scene moves
// and destroys.
TEST_F(LifecycleTest, TagSearchesKeepTheScenesOrderThroughRetaggingMovesAndDestroys) {
  engine::GameObject& first = scene.CreateObject("first");
  engine::GameObject& second = scene.CreateObject("second");
  engine::GameObject& third = scene.CreateObject("third");
  third.SetTag("Land");
  first.SetTag("Land");
  EXPECT_EQ(runtime.FindGameObjectsWithTag("Land"), (std::vector<engine::GameObject*>{&first, &third}));
  second.SetTag("Land");
  EXPECT_EQ(runtime.FindGameObjectsWithTag("Land"), (std::vector<engine::GameObject*>{&first, &second, &third}));
  third.SetTag("Coin");
  EXPECT_EQ(runtime.FindGameObjectsWithTag("Land"), (std::vector<engine::GameObject*>{&first, &second}));
  EXPECT_EQ(runtime.FindWithTag("Coin"), &third);

  runtime.DontDestroyOnLoad(first);  // moves to the scene that survives loads, after this one
  EXPECT_EQ(runtime.FindGameObjectsWithTag("Land"), (std::vector<engine::GameObject*>{&second, &first}));
  first.SetTag("Untagged");
  runtime.Destroy(second);
  RunFrames(1);
  EXPECT_THAT(runtime.FindGameObjectsWithTag("Land"), IsEmpty());
}

}  // namespace
