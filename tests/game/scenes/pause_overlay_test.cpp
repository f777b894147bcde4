/*
 * Checks when losing the window's focus pauses the game and what brings it back. Focus changes
 * enter as SDL window events through the game's own event pump, so the path from event to overlay
 * is the real one. A pause is judged by two things together, the panel and the time scale, while
 * the recorded app events show that the two are separate: an online race gets the event but does
 * not stop.
 */
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/sdl_event_pump.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "platform/net/multiplayer_service.h"
#include "support/main_scene_fixture.h"
#include "support/test_name.h"

namespace game::testing {
namespace {

constexpr const char* kPausePanel = "PausePanel";
constexpr const char* kResumeButton = "ResumeButton";
// The middle of the left steering button, above the banner's strip, in output pixels of the 540 x 960 view.
constexpr engine::Vec2 kLeftButton{130, 175};
// The same id must be used for a touch and its release.
constexpr int32_t kFinger = 1;

// The whole game, with the window's focus changing as the window system reports it.
class PauseOverlayTest : public MainSceneFixture {
 protected:
  PauseOverlayTest() {
    LoadMain();
    // Added after the scene has loaded, so only focus changes made by the test are recorded.
    facts.OnPause.Add([this](bool pause) { pauses.push_back(pause); });
  }

  // Sends the event and runs one frame, so callers see the game after it has reacted.
  void Focus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    runtime.Service<engine::SdlEventPump>()->Dispatch(event);
    RunFrames(1);
  }

  bool Paused() { return session.IsShown(kPausePanel) && runtime.Time().TimeScale() == 0; }
  // Not simply the opposite of Paused: a shown panel over running time fails both.
  bool Running() { return !session.IsShown(kPausePanel) && runtime.Time().TimeScale() == 1; }
  float BallHeight() { return GameControllerScript::Instance()->Player()->GetTransform().Position().y; }
  // Counts the presses logged so far on both sides; a held direction keeps adding to it.
  size_t Steering() { return session.Log().Count("Press Left") + session.Log().Count("Press Right"); }

  // Services owned by the runtime; these are only shortcuts to them.
  engine::AppFacts& facts = *runtime.Service<engine::AppFacts>();
  engine::Input& input = *runtime.Service<engine::Input>();
  std::vector<bool> pauses;
};

TEST_F(PauseOverlayTest, LosingFocusHoldsASinglePlayerGameUntilThePlayerComesBackAndSaysSo) {
  StartSinglePlayerGame();
  RunFrames(10);
  Focus(false);
  ASSERT_TRUE(Paused());
  const float height = BallHeight();
  RunFrames(120);
  // Exact equality is meant here, since with time at a scale of 0 the ball must not move at all.
  EXPECT_EQ(BallHeight(), height) << "neither the ball nor the rows move while paused";
  Focus(true);
  RunFrames(60);
  EXPECT_TRUE(Paused()) << "coming back shows the overlay until a click or a key";
  EXPECT_EQ(GameControllerScript::Instance()->Status(), GameStatus::Play);
  Click(kResumeButton);
  EXPECT_TRUE(Running());
  RunFrames(10);
  EXPECT_NE(BallHeight(), height);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false})) << "the app's own pause events: away once, back once";
}

TEST_F(PauseOverlayTest, LosingFocusHoldsTheCountdown) {
  // The steps are clicked one by one because StartSinglePlayerGame returns only after the
  // countdown.
  Click("StartButton");
  Click("SinglePlayerButton");
  // Time for the tutorial's close button to appear before it is clicked.
  RunFrames(90);
  Click("CloseTutorialButton");
  Focus(false);
  // Ten seconds, during which the status must not leave Start.
  RunFrames(600);
  EXPECT_TRUE(Paused());
  EXPECT_EQ(GameControllerScript::Instance()->Status(), GameStatus::Start);
}

TEST_F(PauseOverlayTest, NothingPausesOnTheTitleOrInAnOnlineRace) {
  Focus(false);
  EXPECT_TRUE(Running()) << "on the title";
  Focus(true);
  StartSinglePlayerGame();
  // Makes the offline room count as an online one, so the race rule can be tested without a
  // server.
  runtime.Service<platform::MultiplayerService>()->SetOfflineRoomCountsAsOnline(true);
  const float height = BallHeight();
  Focus(false);
  RunFrames(30);
  EXPECT_TRUE(Running()) << "the other player's game goes on";
  EXPECT_NE(BallHeight(), height);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false, true})) << "the app's pause events fire all the same";
}

struct ResumeCase {
  const char* name;
  std::function<void(engine::Input&)> act;  // what the player does at the overlay
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base next
// to the fixture's.
class PauseResumeTest : public PauseOverlayTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(PauseResumeTest, AKeyOrAClickPlaysOnAndNothingElse) {
  StartSinglePlayerGame();
  Focus(false);
  // The focus is back before the player acts, so the resuming is due to the input and not to the
  // focus.
  Focus(true);
  ASSERT_TRUE(Paused());
  GetParam().act(input);
  RunFrames(2);
  EXPECT_TRUE(Running());
  EXPECT_FALSE(facts.QuitRequested()) << "Escape plays on here; it quits only outside the overlay";
  EXPECT_EQ(GameControllerScript::Instance()->Player()->YellowCardCount(), 0) << "the click is not a hand ball";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PauseResumeTest,
    ::testing::Values(ResumeCase{"Click",
                                 [](engine::Input& in) {
                                   // The middle of the 540 x 960 view, down and up with the same
                                   // finger.
                                   in.InjectTouchDown(kFinger, {270, 480});
                                   in.InjectTouchUp(kFinger, {270, 480});
                                 }},
                      ResumeCase{"Return", [](engine::Input& in) { in.InjectKeyDown(engine::KeyCode::Return); }},
                      ResumeCase{"Escape", [](engine::Input& in) { in.InjectKeyDown(engine::KeyCode::Escape); }}),
    test_support::CaseName());

// A button or key let go while the window is away sends no release: it must not steer on.
TEST_F(PauseOverlayTest, SteeringHeldWhenTheFocusGoesIsLetGoForGood) {
  StartSinglePlayerGame();
  // A touch steers left and a key steers right, so both kinds of input are held when the focus
  // goes.
  input.InjectTouchDown(kFinger, kLeftButton);
  input.InjectKeyDown(engine::KeyCode::D);
  RunFrames(3);
  // Without these two checks the test could pass because nothing had been steering in the first
  // place.
  ASSERT_GT(session.Log().Count("Press Left"), 0u) << "the touch holds the left steering button";
  ASSERT_GT(session.Log().Count("Press Right"), 0u);
  Focus(false);
  RunFrames(2);
  Focus(true);
  // No release has been sent for either, so only the loss of focus can have let them go.
  Click(kResumeButton);
  // Counted after resuming, so the 60 frames that follow must not add a single press.
  const size_t before = Steering();
  RunFrames(60);
  EXPECT_EQ(Steering(), before);
}

}  // namespace
}  // namespace game::testing
