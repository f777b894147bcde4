/*
 * Drives the lobby of the real main scene against a scripted server and checks its texts, panels,
 * buttons and drawn colours. A test opens the lobby by clicking, then pushes server messages one
 * by one, each followed by a frame so that the game can react before the next check. What the game
 * asks of the server is read back from the backend's lists of joined and created rooms. Nothing is
 * answered unless the test pushes it, so the connection has to come before anything that needs it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "game/scenes/data/game_data.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/scripted_backend.h"
#include "support/main_scene_fixture.h"

namespace game::testing {
namespace {

using platform::BackendListener;

// Canvas units (1080 x 1920, y up) to the 540 x 960 capture's pixels (y down).
struct Pixel {
  int32_t x, y;
};
// Halves the scale and flips y: canvas (200, 880) becomes x = 100 and y = 960 - 440 = 520.
// Fractions are cut off.
Pixel FromCanvas(float x, float y) { return {static_cast<int32_t>(x * 0.5f), static_cast<int32_t>(960 - y * 0.5f)}; }

// Compares red, green and blue as bytes, each within the tolerance; alpha is ignored.
bool IsNear(engine::Color got, engine::Color expected, int tolerance) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  return std::abs(byte(got.r) - byte(expected.r)) <= tolerance &&
         std::abs(byte(got.g) - byte(expected.g)) <= tolerance && std::abs(byte(got.b) - byte(expected.b)) <= tolerance;
}

// An open, visible room with one of two places taken. Index 0 gives the name "Player 1's
// RoomPlayer1000" and the nickname "Player 1's Room", so the unique name and the shown one differ.
platform::RoomInfo Room(int index) {
  platform::RoomInfo room;
  const std::string host = "Player " + std::to_string(index + 1);
  room.name = host + "'s RoomPlayer" + std::to_string(1000 + index);
  room.playerCount = 1;
  room.maxPlayers = 2;
  room.isOpen = true;
  room.isVisible = true;
  room.customProperties = {{"RoomNickName", wire::NetValue(host + "'s Room")}, {"HostName", wire::NetValue(host)}};
  return room;
}

// The lobby of the real scene "Main", drawn, over a scripted server: the multiplayer service's
// online path answers only what a test pushes. With PLUNKFIELD_LOBBY_SHOTS naming a folder, the
// drawings are kept there as PNGs (scripts/screenshots does so for the README).
class LobbyScreensDrawTest : public MainSceneFixture {
 protected:
  // The create button's face, left of its label and below its gloss.
  static constexpr float kCreateX = 200;
  static constexpr float kCreateY = 880;

  LobbyScreensDrawTest() : MainSceneFixture(true), theme(LoadGameData(DefaultGameDataFolder()).ui) {
    auto scripted = std::make_unique<ScriptedBackend>();
    // The raw pointer is taken before the move: the service owns the backend from then on, and the
    // tests use it only while the runtime lives.
    backend = scripted.get();
    runtime.Service<platform::MultiplayerService>()->SetOnlineBackend(std::move(scripted));
  }

  // Goes from the title to the two-player panel, with 20 frames after each click for the panels to
  // change.
  void OpenLobby() {
    LoadMain();
    Click("StartButton");
    RunFrames(20);
    Click("TwoPlayersButton");
    RunFrames(20);
  }
  // The frame gives the pushed message a chance to reach the game before the test looks at the
  // result.
  void Arrive(std::function<void(BackendListener&)> message) {
    backend->Push(std::move(message));
    RunFrames(1);
  }
  // Two messages in the order of a real login: the connection first, the lobby after it.
  void Connect() {
    Arrive([](BackendListener& server) { server.OnBackendConnected(); });
    Arrive([](BackendListener& server) { server.OnBackendJoinedLobby(); });
  }
  void ListRooms(int count) {
    std::vector<platform::RoomInfo> rooms;
    for (int i = 0; i < count; ++i) rooms.push_back(Room(i));
    // The list is captured by value, so the stored message keeps its own rooms.
    Arrive([rooms](BackendListener& server) { server.OnBackendRoomList(rooms); });
  }
  // Captures the last drawn frame. The PNG is written only when the environment variable is set,
  // so an ordinary run leaves no files behind.
  engine::Image Drawn(const std::string& shotName) {
    engine::Image image = renderer->Capture();
    if (const char* folder = std::getenv("PLUNKFIELD_LOBBY_SHOTS")) {
      std::filesystem::create_directories(folder);
      engine::SavePng(image, std::filesystem::path(folder) / shotName);
    }
    return image;
  }
  // False when the entry is missing, inactive or there more than once, so a duplicate counts as an
  // error too.
  bool EntryShows(int index) {
    const std::vector<engine::GameObject*> found = Named("RoomBtn" + std::to_string(index));
    return found.size() == 1 && found[0]->ActiveInHierarchy();
  }
  // The named object must carry a UiButton, because the component is used without a null check.
  bool Interactable(const std::string& name) {
    const std::vector<engine::GameObject*> found = Named(name);
    return found.size() == 1 && found[0]->GetComponent<engine::UiButton>()->Interactable();
  }

  UiData theme;
  ScriptedBackend* backend = nullptr;
};

TEST_F(LobbyScreensDrawTest, CreateAndJoinLightUpOnlyOnceConnected) {
  OpenLobby();
  const Pixel create = FromCanvas(kCreateX, kCreateY);
  const engine::Image offline = Drawn("lobby_offline.png");
  // The same pixel is read before and after connecting, so only the button's state can explain the
  // change of colour.
  EXPECT_FALSE(IsNear(offline.Pixel(create.x, create.y), theme.colors.primary, 12)) << "unusable, so drawn dimmed";
  EXPECT_EQ(session.TextOf("OnlineStatus"), "No");

  Connect();
  RunFrames(60);
  const engine::Image online = Drawn("lobby.png");
  EXPECT_TRUE(IsNear(online.Pixel(create.x, create.y), theme.colors.primary, 12));
  EXPECT_EQ(session.TextOf("OnlineStatus"), "Yes");
  EXPECT_EQ(session.TextOf("PlayerAvailableStatus"), "1") << "this device's own connection";
}

TEST_F(LobbyScreensDrawTest, TheRoomListScrollsARowAtATimeAndItsEntriesJoinTheirRooms) {
  OpenLobby();
  Connect();
  Click("JoinRoomButton");
  RunFrames(10);
  ASSERT_TRUE(session.IsShown("RoomlistPanel"));
  EXPECT_TRUE(Named("NoRoomsNote").at(0)->ActiveInHierarchy()) << "an empty list says so";
  EXPECT_FALSE(Named("RoomsDownButton").at(0)->ActiveInHierarchy()) << "nothing to scroll";
  Drawn("room_list_empty.png");

  ListRooms(6);
  RunFrames(1);
  EXPECT_FALSE(Named("NoRoomsNote").at(0)->ActiveInHierarchy());
  const std::vector<bool> window{EntryShows(0), EntryShows(1), EntryShows(2),
                                 EntryShows(3), EntryShows(4), EntryShows(5)};
  // The window holds four entries. With six rooms it starts at entry 0 and can move down 6 - 4 = 2
  // steps.
  EXPECT_EQ(window, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_FALSE(Interactable("RoomsUpButton"));
  EXPECT_TRUE(Interactable("RoomsDownButton"));
  RunFrames(60);  // the counts' next showing
  EXPECT_EQ(session.TextOf("RoomAvailableStatus"), "6");
  Drawn("room_list.png");

  Click("RoomsDownButton");
  Click("RoomsDownButton");
  // Goes to the session directly, because the fixture's Click would fail the test when the button
  // refuses.
  EXPECT_FALSE(session.Click("RoomsDownButton")) << "one past the end";
  EXPECT_FALSE(EntryShows(1));
  // After two steps the window covers entries 2 to 5, the end of the list.
  EXPECT_TRUE(EntryShows(2));
  EXPECT_TRUE(EntryShows(5));
  EXPECT_TRUE(Interactable("RoomsUpButton"));
  EXPECT_FALSE(Interactable("RoomsDownButton"));

  // An update without rooms removes none: the six listed before must still be there.
  ListRooms(0);  // an update keeps the place scrolled to
  EXPECT_TRUE(EntryShows(5));

  Click("RoomBtn5");
  ASSERT_EQ(backend->joinedRooms.size(), 1u);
  EXPECT_EQ(backend->joinedRooms[0], Room(5).name);
  // The waiting panel shows on the request alone; no room-entered message has been pushed yet.
  EXPECT_TRUE(session.IsShown("WaitingRoomPanel"));
  EXPECT_FALSE(session.IsShown("RoomlistPanel"));
}

TEST_F(LobbyScreensDrawTest, CreatingShowsTheWaitingPanelWithItsCaption) {
  OpenLobby();
  Connect();
  Click("CreateRoomButton");
  ASSERT_EQ(backend->createdRooms.size(), 1u);
  platform::RoomEntry entry;
  entry.room = Room(0);
  // The game chose the name when it asked for the room, so the server's answer must carry that
  // one.
  entry.room.name = backend->createdRooms[0].name;
  entry.players = {platform::NetPlayer{1, "Player", "a"}};
  // The local player is also the master, as the one who made the room, and is alone in it.
  entry.localActor = 1;
  entry.masterActor = 1;
  entry.created = true;
  Arrive([entry](BackendListener& server) { server.OnBackendRoomEntered(entry); });
  // Arrive has already run one frame, so these make 60, one second, and the caption has two dots.
  RunFrames(59);  // two steps of the caption in all
  EXPECT_TRUE(session.IsShown("WaitingRoomPanel"));
  EXPECT_FALSE(session.IsShown("ModeMultiplayerPanel"));
  EXPECT_EQ(session.TextOf("WaitingRoom_Multiplayer"), "Waiting..");
  EXPECT_EQ(session.TextOf("RoomAvailableStatus"), "1") << "the room this device made";
  Drawn("waiting.png");
}

}  // namespace
}  // namespace game::testing
