#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/sdl_video.h"
#include "support/test_name.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;

SDL_Event MouseButton(uint32_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event Key(uint32_t type, SDL_Scancode scancode, uint8_t repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  event.key.repeat = repeat;
  return event;
}

SDL_Event Window(uint8_t what, int32_t data1 = 0, int32_t data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { input.SetOutputSize(540, 960); }
  void Frame() { runtime.RunFrame(engine::GameTime::kFrameSeconds); }

  engine::Runtime runtime;
  Input input{runtime};
};

TEST_F(SdlInputTest, LeftMouseButtonIsFingerZeroWithYFlipped) {
  input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
  input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 900}));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 120;
  motion.motion.y = 60;
  motion.motion.state = SDL_BUTTON_LMASK;
  input.HandleSdlEvent(motion);
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{20, 0}));
  EXPECT_EQ(input.MousePosition(), (Vec2{120, 900}));

  input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 120, 60));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, MouseEmulatedFromTouchIsNotASecondTouch) {
  input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(SdlInputTest, FingersAreScaledToTheOutputAndNumberedFromOne) {
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f));
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 42, 0.0f, 1.0f));
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{270, 720}));
  EXPECT_EQ(input.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input.GetTouch(1).position, (Vec2{0, 0}));

  input.HandleSdlEvent(Finger(SDL_FINGERUP, 987654321, 0.5f, 0.25f));
  input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 1.0f, 0.0f));  // takes the freed id 1 once it is free
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).position, (Vec2{540, 960}));
}

TEST_F(SdlInputTest, KeysMapByPositionAndRepeatsAreIgnored) {
  struct Case {
    SDL_Scancode scancode;
    KeyCode key;
  };
  const Case cases[] = {{SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_D, KeyCode::D},
                        {SDL_SCANCODE_LEFT, KeyCode::Left},     {SDL_SCANCODE_RIGHT, KeyCode::Right},
                        {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
                        {SDL_SCANCODE_SPACE, KeyCode::Space},   {SDL_SCANCODE_RETURN, KeyCode::Return},
                        {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace}, {SDL_SCANCODE_F12, KeyCode::F12},
                        {SDL_SCANCODE_0, KeyCode::Alpha0},      {SDL_SCANCODE_9, KeyCode::Alpha9}};
  for (const Case& c : cases) {
    input.HandleSdlEvent(Key(SDL_KEYDOWN, c.scancode));
    Frame();
    EXPECT_TRUE(input.GetKeyDown(c.key)) << engine::KeyCodeName(c.key);
    input.HandleSdlEvent(Key(SDL_KEYUP, c.scancode));
    Frame();
    EXPECT_TRUE(input.GetKeyUp(c.key)) << engine::KeyCodeName(c.key);
  }
  input.HandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_Z, 1));
  Frame();
  EXPECT_FALSE(input.GetKey(KeyCode::Z));
}

// The pump made before Input, as the game does, so events land in the frame that polls them.
class SdlEventPumpTest : public ::testing::Test {
 protected:
  SdlEventPumpTest() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    input.SetOutputSize(540, 960);
    signals.QuitRequested.Add([this] { ++quits; });
    signals.PauseChanged.Add([this](bool paused) { pauses.push_back(paused); });
    signals.WindowResized.Add([this](int32_t w, int32_t h) { sizes.push_back({w, h}); });
  }
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void Frame() { runtime.RunFrame(engine::GameTime::kFrameSeconds); }

  engine::SdlVideo video;
  engine::Runtime runtime;
  engine::SdlEventPump pump{runtime};
  Input input{runtime};
  engine::PlatformSignals& signals = *runtime.Service<engine::PlatformSignals>();
  int quits = 0;
  std::vector<bool> pauses;
  std::vector<std::pair<int32_t, int32_t>> sizes;
};

TEST_F(SdlEventPumpTest, RaisesQuitPauseAndResize) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));  // still paused: no second signal
  Push(Window(SDL_WINDOWEVENT_RESTORED));    // still unfocused
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
  Frame();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(sizes, (std::vector<std::pair<int32_t, int32_t>>{{800, 600}}));
  EXPECT_FALSE(pump.Paused());
}

struct AwayCase {
  const char* name;
  uint32_t type;          // SDL_WINDOWEVENT or an SDL_APP_* event
  uint8_t windowEvent;    // for SDL_WINDOWEVENT
};

class SdlEventPumpAwayTest : public SdlEventPumpTest, public ::testing::WithParamInterface<AwayCase> {};

// The release of a button or key that happens while the app is away never reaches us.
TEST_P(SdlEventPumpAwayTest, GoingAwayCancelsTouchesAndReleasesKeysForGood) {
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  Frame();
  SDL_Event away = Window(GetParam().windowEvent);
  away.type = GetParam().type;
  Push(away);
  Frame();
  EXPECT_EQ(pauses, std::vector<bool>{true});
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::D));
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  Push(foreground);
  Frame();
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_FALSE(input.GetKey(KeyCode::D));
}

INSTANTIATE_TEST_SUITE_P(Causes, SdlEventPumpAwayTest,
                         ::testing::Values(AwayCase{"FocusLost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
                                           AwayCase{"Minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
                                           AwayCase{"Background", SDL_APP_WILLENTERBACKGROUND, 0}),
                         test_support::CaseName());

TEST_F(SdlEventPumpTest, ForwardsInputEventsToInput) {
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 30, 960));
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{30, 0}));
}

TEST_F(SdlEventPumpTest, SignalsAreAServiceOnlyWhileThePumpLives) {
  engine::Runtime other;
  { engine::SdlEventPump temporary(other); }
  EXPECT_EQ(other.Service<engine::PlatformSignals>(), nullptr);
}

}  // namespace
