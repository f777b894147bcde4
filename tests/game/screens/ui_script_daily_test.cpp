/*
 * Tests the daily challenge panel from the stored progress to the entries on display and the coins
 * paid out. The tests change a challenge in the keeper, open the panel or let time pass so that
 * the entries are redrawn, then read the text, button and icon of an entry or press its claim
 * button. Entries are drawn from the keeper's state at that moment, so a later change stays
 * invisible until the next redraw. A second fixture adds a clock that asks a local server process,
 * to test the reset on a new day.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/screens/challenge_btn_script.h"
#include "game/progress/daily_challenge.h"
#include "game/progress/daily_challenge_script.h"
#include "game/progress/time_script.h"
#include "game/screens/ui_script.h"
#include "platform/android/bridge_fixture.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"
#include "support/server_process.h"

namespace game {
namespace {

// The panel as far as it reaches: the screen controller with the panel's fields and a plain entry
// template, the daily challenge keeper, the coin wallet and the game controller that hands it out,
// over a preference store in this test's scratch folder; toasts are recorded by the desktop bridge.
// Entries 0 and 3 share kind and target, so they share progress and claimed flag.
class UIScriptDailyTest : public BridgeFixture {
 protected:
  UIScriptDailyTest() {
    _store = engine::PreferenceStore::Open(scratch.Path() / "prefs.db");
    runtime.SetService<engine::PreferenceStore>(_store.get());
  }
  // The store belongs to this class and is destroyed before the inherited runtime, so it has to be
  // withdrawn first.
  ~UIScriptDailyTest() override { runtime.SetService<engine::PreferenceStore>(nullptr); }

  // Kept out of the constructor so that a derived fixture can set withClock and configure the
  // clock before the scene exists.
  void Build() {
    runtime.BeginConstruction();
    engine::GameObject& ballObject = scene.CreateObject("Ball");
    ballObject.SetTag("Player");
    ballObject.AddComponent<platform::NetworkView>(1);
    ballObject.AddComponent<engine::SpriteRenderer>(coinIcon);
    auto& player = ballObject.AddComponent<PlayerScript>(PlayerScript::SceneData{});
    UIScript::SceneData screens;
    panel = &scene.CreateObject("DailyChallengePanel").AddComponent<engine::UiGroup>();
    screens.dailyChallengePanel = panel;
    content = &scene.CreateObject("Content");
    screens.contentDailyChallenge = content;
    // Capturing the fixture lets every entry use the same two icon sprites that the tests compare
    // against.
    screens.objChallengeBtn = [this](engine::Scene& where, engine::Transform* parent) -> engine::GameObject& {
      return Entry(where, parent);
    };
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<platform::NetworkView>(2);
    ui = &canvas.AddComponent<UIScript>(std::move(screens));
    DailyChallengeScript::SceneData challenges;
    // A challenge's place in this list is the index used by Challenge, Shown, Claim and Icon. The
    // two numbers are the target and the reward: entry 0 reads "(0/10)" and pays 50.
    challenges.challenge = {DailyChallenge("Score 10 goals", DailyChallengeType::Goal, 10, 50),
                            DailyChallenge("Log in today", DailyChallengeType::Login, 1, 20),
                            DailyChallenge("Play 5 games", DailyChallengeType::PlayCount, 5, 30),
                            DailyChallenge("Score 10 more goals", DailyChallengeType::Goal, 10, 50)};
    keeper = &scene.CreateObject("Keeper").AddComponent<DailyChallengeScript>(std::move(challenges));
    if (withClock) scene.CreateObject("Clock").AddComponent<TimeScript>();
    GameControllerScript::SceneData game;
    game.ui = ui;
    game.player = &player;
    wallet = &scene.CreateObject("Wallet").AddComponent<CoinScript>(CoinScript::SceneData{});
    game.coin = wallet;
    scene.CreateObject("GameController").AddComponent<GameControllerScript>(std::move(game));
    runtime.EndConstruction();
    RunFrames(1);
  }

  // Makes one entry: the root carries the script and has the children Text and Claim, and Claim
  // has the children CoinGet and Icon. Find looks these names up again, so renaming one here
  // breaks EntryText.
  engine::GameObject& Entry(engine::Scene& where, engine::Transform* parent) {
    engine::GameObject& root = where.CreateObject("Entry", parent);
    ChallengeBtnScript::SceneData data;
    data.text = &where.CreateObject("Text", &root.GetTransform()).AddComponent<engine::UiText>();
    engine::GameObject& claim = where.CreateObject("Claim", &root.GetTransform());
    data.claimBtn = &claim.AddComponent<engine::UiButton>();
    data.coinGet = &where.CreateObject("CoinGet", &claim.GetTransform()).AddComponent<engine::UiText>();
    data.iconBtn = &where.CreateObject("Icon", &claim.GetTransform()).AddComponent<engine::UiImage>();
    data.coinIcon = coinIcon;
    data.checkIcon = checkIcon;
    root.AddComponent<ChallengeBtnScript>(std::move(data));
    return root;
  }

  // Returns the keeper's own challenge, so a test's change goes into the keeper directly and past
  // the panel, which does not redraw because of it.
  DailyChallenge& Challenge(size_t i) { return keeper->Challenge()[i]; }
  // The index is checked by at(), but the entry's object must still be alive. Take the reference
  // anew after a reopening, since that replaces the entries.
  ChallengeBtnScript& Shown(size_t i) { return *ui->ChallengeBtns().at(i).Get(); }
  // Inactive ones too: a claimed entry hides its amount.
  static engine::GameObject* Find(engine::GameObject& root, const std::string& name) {
    // Searches depth first, a parent before its children, and gives null when no name matches.
    if (root.Name() == name) return &root;
    for (engine::Transform* child : root.GetTransform().Children()) {
      if (engine::GameObject* found = Find(child->Object(), name)) return found;
    }
    return nullptr;
  }
  engine::UiText& EntryText(size_t i, const char* name) {
    engine::GameObject* found = Find(Shown(i).Object(), name);
    // A missing object or text throws with the name looked for, which fails the test there instead
    // of following a null pointer.
    if (!found || !found->GetComponent<engine::UiText>()) throw std::logic_error(name);
    return *found->GetComponent<engine::UiText>();
  }
  // An entry has one button and one image below its root, so searching by type is enough to find
  // them.
  engine::UiButton& Claim(size_t i) { return *Shown(i).Object().GetComponentInChildren<engine::UiButton>(); }
  engine::UiImage& Icon(size_t i) { return *Shown(i).Object().GetComponentInChildren<engine::UiImage>(); }
  // Counts the objects under the content node, not the controller's list, so old entries left in
  // the scene would show up here.
  size_t LiveEntries() const { return content->GetTransform().Children().size(); }
  // Real time jumps `seconds` ahead at once; the frame run after it resumes the waits that ended.
  void Pass(double seconds) {
    runtime.Time().Skip(seconds);
    RunFrames(1);
  }

  bool withClock = false;  // a network clock beside the keeper
  engine::LogCapture log;  // the screen controller reports the scene data this rig leaves out
  platform::MultiplayerService network{runtime};
  std::shared_ptr<engine::Sprite> coinIcon = engine::Sprite::Create(engine::Image(1, 1));
  std::shared_ptr<engine::Sprite> checkIcon = engine::Sprite::Create(engine::Image(2, 1));
  UIScript* ui = nullptr;
  DailyChallengeScript* keeper = nullptr;
  CoinScript* wallet = nullptr;
  engine::UiGroup* panel = nullptr;
  engine::GameObject* content = nullptr;

 private:
  std::unique_ptr<engine::PreferenceStore> _store;
};

TEST_F(UIScriptDailyTest, StartsHiddenAndOpensWithOneEntryPerChallengeInListOrder) {
  Build();
  EXPECT_EQ(panel->Alpha(), 0.0f);
  // No entries exist before the first opening; they are made by opening the panel, not at scene
  // start.
  EXPECT_TRUE(ui->ChallengeBtns().empty());

  ui->ClickOpen_DailyChallenge();
  EXPECT_EQ(panel->Alpha(), 1.0f);
  ASSERT_EQ(ui->ChallengeBtns().size(), 4u);
  const std::vector<std::string> texts = {"Score 10 goals (0/10)", "Log in today (0/1)", "Play 5 games (0/5)",
                                          "Score 10 more goals (0/10)"};
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(EntryText(i, "Text").Text(), texts[i]) << i;
    EXPECT_EQ(&Shown(i).GetTransform().Parent()->Object(), content) << i;
  }
}

TEST_F(UIScriptDailyTest, ReopeningReplacesTheEntriesInsteadOfAddingToThem) {
  Build();
  ui->ClickOpen_DailyChallenge();
  RunFrames(1);
  // Kept to compare addresses; it is not followed after the reopening, when the entry it points to
  // has been replaced.
  const ChallengeBtnScript* first = &Shown(0);
  ui->ClickClose_DailyChallenge();
  EXPECT_EQ(panel->Alpha(), 0.0f);
  EXPECT_EQ(ui->ChallengeBtns().size(), 4u) << "closing keeps the entries";

  ui->ClickOpen_DailyChallenge();
  RunFrames(1);
  EXPECT_EQ(ui->ChallengeBtns().size(), 4u);
  // Adding to the old entries would give 8 children here, even if the controller's list held just
  // the 4 new ones.
  EXPECT_EQ(LiveEntries(), 4u);
  EXPECT_NE(&Shown(0), first);
}

TEST_F(UIScriptDailyTest, EntryStatesFollowTheChallenge) {
  Build();
  // The three states are set up before the opening, which draws them: 3 of 10 is unfinished, 1 of
  // 1 is complete and unclaimed, 5 of 5 is already claimed.
  Challenge(0).SetProgress(3);
  Challenge(1).SetProgress(1);
  Challenge(2).SetProgress(5);
  Challenge(2).SetIsClaimed(true);
  ui->SetDailyChallengePanel(true);

  struct Case {
    size_t entry;
    std::string text;
    bool interactable;
    bool check;
    bool amountShown;
  };
  // The button can be pressed in just the complete and unclaimed state. The check icon and the
  // hidden amount go with the claimed flag, not with completion.
  for (const Case& c : {Case{0, "Score 10 goals (3/10)", false, false, true}, Case{1, "Log in today (1/1)", true, false, true},
                        Case{2, "Play 5 games (5/5)", false, true, false}}) {
    EXPECT_EQ(EntryText(c.entry, "Text").Text(), c.text);
    EXPECT_EQ(Claim(c.entry).Interactable(), c.interactable) << c.text;
    EXPECT_EQ(Icon(c.entry).GetSprite(), c.check ? checkIcon : coinIcon) << c.text;
    EXPECT_EQ(EntryText(c.entry, "CoinGet").Object().ActiveSelf(), c.amountShown) << c.text;
  }
  EXPECT_EQ(EntryText(0, "CoinGet").Text(), "50");
}

TEST_F(UIScriptDailyTest, ClaimingACompleteChallengePaysOnceAndShowsItClaimed) {
  Build();
  // Starting from 7 shows that the reward is added to the balance, 7 + 50 = 57, and does not
  // replace it.
  wallet->SetValue(7);
  Challenge(0).SetProgress(10);
  ui->SetDailyChallengePanel(true);

  Claim(0).OnClick().Invoke();
  EXPECT_EQ(wallet->Value(), 57);
  EXPECT_TRUE(Challenge(0).IsClaimed());
  EXPECT_FALSE(Claim(0).Interactable());
  EXPECT_EQ(Icon(0).GetSprite(), checkIcon);
  EXPECT_FALSE(EntryText(0, "CoinGet").Object().ActiveSelf());
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Get 50 Gold"}));

  // Invoking the event reaches the handler although the button is no longer interactable, so the
  // claim itself has to refuse a second payment.
  Claim(0).OnClick().Invoke();
  EXPECT_EQ(wallet->Value(), 57);
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Get 50 Gold", "Reward claimed"}));
}

TEST_F(UIScriptDailyTest, TheClaimAsksTheStoreNotTheEntry) {
  Build();
  Challenge(0).SetProgress(10);
  ui->SetDailyChallengePanel(true);
  ASSERT_TRUE(Claim(3).Interactable()) << "entry 3 shares entry 0's record";

  // Claims the record that entries 0 and 3 share but redraws entry 0 alone. Entry 3 can still be
  // pressed, and its claim must be refused from the stored flag.
  Claim(0).OnClick().Invoke();
  EXPECT_TRUE(Claim(3).Interactable()) << "entry 3 is not redrawn until the next refresh";
  Claim(3).OnClick().Invoke();
  Claim(1).OnClick().Invoke();  // a stale press on an unfinished challenge
  // Three presses, one payment: entry 3 was already claimed through entry 0, and entry 1 stands at
  // 0 of 1.
  EXPECT_EQ(wallet->Value(), 50);
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Get 50 Gold", "Reward claimed", "Challenge not complete"}));
}

TEST_F(UIScriptDailyTest, RefreshesOnceAMinuteWhileOpenAndNotAfterClosing) {
  Build();
  ui->SetDailyChallengePanel(true);
  Challenge(2).SetProgress(2);
  // At 59 s the old text must still stand; two more seconds make 61 and pass the one-minute
  // refresh.
  Pass(59);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (0/5)");
  Pass(2);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (2/5)");

  ui->SetDailyChallengePanel(false);
  Challenge(2).SetProgress(4);
  // Two minutes would cover two refreshes if closing had not ended them, and the text would then
  // read 4/5.
  Pass(120);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (2/5)");
}

TEST_F(UIScriptDailyTest, AfterMinutesOpenOneClickPaysOnceWithOneToast) {
  Build();
  ui->SetDailyChallengePanel(true);
  Challenge(2).SetProgress(5);
  // Progress was set after the opening, so the button becomes pressable through a refresh. If the
  // three refreshes left extra click handlers or old refresh loops behind, one press would pay or
  // show a toast more than once.
  for (int minute = 0; minute < 3; ++minute) Pass(60);
  RunFrames(30);
  ASSERT_TRUE(Claim(2).Interactable());

  Claim(2).OnClick().Invoke();
  EXPECT_EQ(wallet->Value(), 30);
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Get 30 Gold"}));
}


// The panel with the network clock asking a real plunkfield-server whose clock the test moves. The
// first opening records the login; a day later the reset must show in the next drawing of the
// entries, whether the panel is opened again or has stayed open.
class UIScriptDailyClockTest : public UIScriptDailyTest {
 protected:
  static constexpr double kDay = 24 * 3600;

  void SetUp() override {
    // Skipping here means the test body does not run, but TearDown still does, so TearDown must
    // not rely on the process or the scene.
    if (!test_support::ServerProcess::ProgramExists()) {
      GTEST_SKIP() << test_support::ServerProcess::ProgramPath() << " is not built: build the plunkfield-server target";
    }
    process.emplace();
    // The address has to be set before Build creates the clock, and it is known once the server
    // process has been started.
    TimeScript::Configure({.url = process->Url("/"), .timeout = std::chrono::seconds(2)});
    withClock = true;
    Build();
  }
  // The configuration is static and outlives the fixture; without this, later tests in the same
  // program would keep the address of a server that is gone.
  void TearDown() override { TimeScript::Configure({}); }

  // Today's state: the login counted at start and claimed, a game played.
  void PlayTheFirstDay() {
    // The opening comes first because it records the login; entry 1 is then complete and can be
    // marked as claimed.
    ui->SetDailyChallengePanel(true);
    Challenge(1).SetIsClaimed(true);
    Challenge(2).SetProgress(3);
  }
  void ExpectResetShown() {
    // The login reads 1/1 again because the new day's login is counted in the same pass as the
    // reset. The cleared claim and the play count, down from 3 to 0, show that the reset happened.
    EXPECT_EQ(EntryText(1, "Text").Text(), "Log in today (1/1)");
    EXPECT_TRUE(Claim(1).Interactable()) << "the new day's login can be claimed";
    EXPECT_EQ(Icon(1).GetSprite(), coinIcon);
    EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (0/5)");
  }

  std::optional<test_support::ServerProcess> process;
};

TEST_F(UIScriptDailyClockTest, OpeningBrieflyOnANewDayShowsTheResetAtOnce) {
  PlayTheFirstDay();
  ui->SetDailyChallengePanel(false);
  ui->SetDailyChallengePanel(true);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (3/5)") << "the same day: nothing resets";
  ui->SetDailyChallengePanel(false);

  // Moves the server 86,460 s ahead: a later date at whatever hour the test runs, and also more
  // than 24 hours after the first opening.
  process->SetClockOffset(kDay + 60);
  ui->SetDailyChallengePanel(true);
  // No frame runs between the opening and this check, so the reset must already show in the
  // entries drawn by that call.
  ExpectResetShown();
}

TEST_F(UIScriptDailyClockTest, TheMinuteRefreshOnANewDayShowsTheResetInThatRedraw) {
  PlayTheFirstDay();
  ui->SetDailyChallengePanel(false);
  ui->SetDailyChallengePanel(true);
  // The clock moves after the panel has opened, so that opening still saw the first day. The
  // refresh within the next 61 s is the first to meet the new one.
  process->SetClockOffset(kDay + 60);
  Pass(61);
  ExpectResetShown();
}

TEST_F(UIScriptDailyClockTest, WithoutAConnectionTheEntriesStillShowAndTheRefreshEnds) {
  PlayTheFirstDay();
  ui->SetDailyChallengePanel(false);
  // The server stops while the panel is closed, so the next opening is the first to fail. The
  // entries must then come from the stored progress alone.
  process->Stop();
  ui->SetDailyChallengePanel(true);
  ASSERT_EQ(ui->ChallengeBtns().size(), 4u);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (3/5)");
  EXPECT_TRUE(log.ContainsSubstring("UIScript: the daily reset failed"));

  // The failed opening still leaves one refresh to come, which draws 4/5. Since that one fails
  // too, the 5 set afterwards must not appear a minute later.
  Challenge(2).SetProgress(4);
  Pass(61);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (4/5)") << "a failed refresh still redraws";
  Challenge(2).SetProgress(5);
  Pass(61);
  EXPECT_EQ(EntryText(2, "Text").Text(), "Play 5 games (4/5)") << "and is the last until the panel opens again";
}

}  // namespace
}  // namespace game
