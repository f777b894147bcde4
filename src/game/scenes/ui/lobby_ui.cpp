/*
 * Fills the lobby panel: a dimmed backdrop and a card with three status tiles, a body area and a
 * close button. BuildLobbyUi lays out the card, then BuildChoice, BuildRoomList and BuildWaiting
 * each put one panel over the same body area, and of these the choice panel alone starts shown.
 * References needed elsewhere go into ui.screens and ui.buttons, while the list's scroll arrows
 * are wired here. Room rows are not built along with the rest: a template is stored, and
 * BuildRoomEntry runs whenever that template is called.
 */
#include <memory>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/audio_script.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/online_status_tint.h"
#include "game/scenes/ui/room_list_scroll.h"
#include "game/scenes/ui/ui_kit.h"
#include "game/screens/room_btn.h"

namespace game {
namespace {

// These heights depend on each other. Down from the card's top, the tiles take 230 to 420, the
// body 470 to 1270, and the close button is centred at 1420, so a change to one means checking the
// next.
constexpr float kCardHeight = 1560;
constexpr float kStatusTop = 230;  // the status tiles' top, from the card's top
constexpr float kTileWidth = 270;
constexpr float kTileHeight = 190;
// Tiles 270 wide at this pitch stand 30 apart, and the three together span 870, which the card's
// width has to hold.
constexpr float kTilePitch = 300;
constexpr float kBodyTop = 470;  // the create/join choice, room list and waiting panel, from the card's top
constexpr float kBodyHeight = 800;
constexpr float kBottomRow = 140;  // the close button's centre, from the card's bottom
constexpr float kEntryHeight = 130;
constexpr float kEntryGap = 18;
constexpr int32_t kRowsShown = 4;
constexpr float kListTop = 130;  // the room list's first row, from the body's top
constexpr float kArrowSide = 130;
constexpr float kArrowColumn = 150;  // kept clear right of the list for the arrows
constexpr float kJoinTagWidth = 150;

// With a panelWidth of 1000, the body is 920 wide and the list 770, the last 150 being the arrow
// column.
float BodyWidth(const UiData& theme) { return theme.layout.panelWidth - 80; }
float ListWidth(const UiData& theme) { return BodyWidth(theme) - kArrowColumn; }

// One status tile: a caption over a value that the screen controller writes.
engine::UiText& StatusTile(UiKit& kit, engine::GameObject& card, const std::string& name, float x,
                           const std::string& caption, const std::string& value) {
  // The tile hangs by its top centre, so x is the offset of its middle from the card's middle. The
  // returned text is the value; the caption is fixed once built.
  const UiData& theme = kit.Theme();
  engine::GameObject& tile =
      kit.Box(name + "Tile", card, {{0.5f, 1}, {x, -kStatusTop}, {kTileWidth, kTileHeight}, {0.5f, 1}},
              theme.colors.outline.WithAlpha(0.55f), 36)
          .Object();
  kit.Label(name + "Caption", tile, {{0.5f, 1}, {0, -18}, {kTileWidth - 20, 56}, {0.5f, 1}}, caption, theme.fonts.small,
            theme.colors.textMuted);
  return kit.Title(name, tile, {{0.5f, 0}, {0, 22}, {kTileWidth - 20, 110}, {0.5f, 0}}, value,
                   theme.fonts.heading * 0.72f, theme.colors.accent);
}

// Builds one row, later than the rest of the lobby, so it makes its own kit from the theme it is
// given instead of relying on the one used to build the screens. The whole row is the join button,
// and RoomBtn on the root gets the caption to work with.
engine::GameObject& BuildRoomEntry(engine::Scene& scene, engine::Transform* parent, const UiData& theme,
                                   const std::shared_ptr<engine::Sprite>& ball) {
  UiKit kit(scene, theme);
  const float width = ListWidth(theme);
  engine::GameObject& root = scene.CreateObject("RoomEntry", parent);
  root.AddComponent<engine::UiRect>(engine::Vec2{0.5f, 1}, engine::Vec2{}, engine::Vec2{width, kEntryHeight},
                                    engine::Vec2{0.5f, 1});
  engine::UiButton& button =
      kit.Button("RoomJoin", root, {{0.5f, 0.5f}, {}, {width, kEntryHeight}}, "", theme.colors.secondary);
  engine::GameObject& face = button.Object();
  kit.Picture("RoomBall", face, {{0, 0.5f}, {64, 4}, {84, 84}}, ball);
  // The ball is 84 wide around x = 64 and so ends at 106, 14 short of the caption. The caption's
  // width stops 190 before the row's right edge, and the tag starts 180 before it, which leaves 10
  // between them.
  const float captionLeft = 120;
  engine::UiText& caption =
      kit.Label("RoomCaption", face,
                {{0, 0.5f}, {captionLeft, 4}, {width - captionLeft - kJoinTagWidth - 40, kEntryHeight}, {0, 0.5f}}, "",
                theme.fonts.body * 0.8f, theme.colors.text);
  caption.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  engine::TextStyle oneLine = caption.Style();
  oneLine.wrap = false;  // a long name is cut at the tag rather than pushing the row taller
  caption.SetStyle(oneLine);
  kit.Title("RoomJoinTag", face, {{1, 0.5f}, {-30, 4}, {kJoinTagWidth, kEntryHeight}, {1, 0.5f}}, theme.texts.join,
            theme.fonts.button * 0.7f, theme.colors.accent)
      .SetAlignment(engine::HorizontalAlign::Right, engine::VerticalAlign::Middle);
  root.AddComponent<RoomBtn>(&caption);
  return root;
}

// The lambda owns a copy of the theme and a share of the sprite, since it is called after the
// builder has returned. Holding the theme by shared pointer means that copies of the lambda share
// one theme instead of duplicating it.
engine::ObjectTemplate RoomEntryTemplate(const UiData& theme, std::shared_ptr<engine::Sprite> ball) {
  return [theme = std::make_shared<const UiData>(theme), ball = std::move(ball)](
             engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    return BuildRoomEntry(scene, parent, *theme, ball);
  };
}

// A scroll arrow's click, with the button sound first like every other button.
void Scroll(const engine::Ref<RoomListScroll>& list, void (RoomListScroll::*step)()) {
  // The sound comes before the check on the list, so a click is heard even when the reference
  // yields null and nothing scrolls.
  if (AudioScript* audio = AudioScript::Instance()) audio->PlayButton();
  if (RoomListScroll* target = list.Get()) (target->*step)();
}

// Builds the body's starting panel. Both buttons are recorded twice, in ui.screens for the screen
// controller and in ui.buttons with the scene's other buttons, and the two entries must name the
// same button.
void BuildChoice(UiKit& kit, engine::GameObject& body, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("ModeMultiplayerPanel", body, true);
  ui.screens.modeMultiplayerPanel = panel.GetComponent<engine::UiGroup>();
  kit.Label("LobbyHint", panel, {{0.5f, 1}, {0, -20}, {BodyWidth(theme) - 40, 200}, {0.5f, 1}}, theme.texts.lobbyHint,
            theme.fonts.body * 0.85f, theme.colors.text);
  engine::UiButton& create =
      kit.Button(MainButtonNames::kCreateRoom, panel, {{0.5f, 1}, {0, -360}, theme.layout.button},
                 theme.texts.createRoom, theme.colors.primary);
  engine::UiButton& join = kit.Button(MainButtonNames::kJoinRoom, panel, {{0.5f, 1}, {0, -590}, theme.layout.button},
                                      theme.texts.joinRoom, theme.colors.secondary);
  ui.screens.createBtn = &create;
  ui.screens.joinBtn = &join;
  ui.buttons.createRoom = &create;
  ui.buttons.joinRoom = &join;
}

void BuildRoomList(UiKit& kit, engine::GameObject& body, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("RoomlistPanel", body, false);
  ui.screens.roomlistPanel = panel.GetComponent<engine::UiGroup>();
  kit.Title("RoomListTitle", panel, {{0.5f, 1}, {0, -10}, {BodyWidth(theme), 100}, {0.5f, 1}},
            theme.texts.roomListTitle, theme.fonts.button, theme.colors.text);
  const float pitch = kEntryHeight + kEntryGap;
  // The last row has no gap below it: 4 * 148 - 18 = 574, so the list runs from 130 to 704 within
  // the body's 800.
  const float listHeight = kRowsShown * pitch - kEntryGap;
  // Moving the list left by half the arrow column puts its left edge on the body's and leaves the
  // whole column free on the right.
  const float listX = -kArrowColumn / 2;
  // The well is made before the content so that it is drawn behind the rows. It reaches 14 beyond
  // them on each side, hence the 28 added to both sizes.
  kit.Box("RoomListWell", panel,
          {{0.5f, 1}, {listX, -kListTop + 14}, {ListWidth(theme) + 28, listHeight + 28}, {0.5f, 1}},
          theme.colors.outline.WithAlpha(0.45f), 40);
  engine::GameObject& content =
      kit.Node("Content_Roomlist", panel, {{0.5f, 1}, {listX, -kListTop}, {ListWidth(theme), listHeight}, {0.5f, 1}});
  // Rows go under this node, and its top edge is where the first one belongs: a row's root is
  // anchored and pivoted at the top centre, and its width equals the node's.
  ui.screens.content_Roomlist = &content;
  ui.screens.roomnameBtn = RoomEntryTemplate(theme, art.uiBall);
  engine::UiText& empty =
      kit.Label("NoRoomsNote", panel, {{0.5f, 1}, {listX, -kListTop - listHeight / 2}, {ListWidth(theme) - 60, 300}},
                theme.texts.noRooms, theme.fonts.body * 0.9f, theme.colors.textMuted);

  // The arrow's centre lands 65, half its side, inside the body's right edge, so the two edges
  // meet. Its left edge is then 130 in, clear of the well, which ends 136 in.
  const float arrowX = BodyWidth(theme) / 2 - kArrowColumn / 2 + 10;
  const engine::Vec2 arrow{kArrowSide, kArrowSide};
  RoomListScroll::SceneData scroll;
  scroll.rowPitch = pitch;
  scroll.rowsShown = kRowsShown;
  // Positions without a pivot are centres here, so half a side is taken off to align the up
  // arrow's top with the first row's top; the down arrow's bottom meets the last row's bottom in
  // the same way.
  scroll.up = &kit.Button(MainButtonNames::kRoomsUp, panel, {{0.5f, 1}, {arrowX, -kListTop - kArrowSide / 2}, arrow},
                          "▲", theme.colors.secondary);
  scroll.down =
      &kit.Button(MainButtonNames::kRoomsDown, panel,
                  {{0.5f, 1}, {arrowX, -kListTop - listHeight + kArrowSide / 2}, arrow}, "▼", theme.colors.secondary);
  scroll.emptyNote = &empty.Object();
  // Taken before scroll is moved into the component below, because its members should not be read
  // after that.
  engine::UiButton& up = *scroll.up.Get();
  engine::UiButton& down = *scroll.down.Get();
  // The click handlers capture this reference and not a raw pointer, so each click can check
  // whether the list is still there.
  const engine::Ref<RoomListScroll> list = &content.AddComponent<RoomListScroll>(std::move(scroll));
  up.OnClick().Add([list] { Scroll(list, &RoomListScroll::ScrollUp); });
  down.OnClick().Add([list] { Scroll(list, &RoomListScroll::ScrollDown); });
}

void BuildWaiting(UiKit& kit, engine::GameObject& body, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("WaitingRoomPanel", body, false);
  ui.screens.waitingRoomPanel = panel.GetComponent<engine::UiGroup>();
  kit.Picture("WaitingBall", panel, {{0.5f, 1}, {0, -60}, {260, 260}, {0.5f, 1}}, art.uiBall);
  // Left-aligned from a fixed point, so that the dots grow to the right and the word stays put.
  engine::UiText& caption =
      kit.Title("WaitingRoom_Multiplayer", panel, {{0.5f, 1}, {-200, -430}, {600, 150}, {0, 0.5f}}, "Waiting",
                theme.fonts.heading * 0.9f, theme.colors.accent);
  caption.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  ui.screens.waitingRoom_Multiplayer = &caption;
  kit.Label("WaitingHint", panel, {{0.5f, 1}, {0, -540}, {BodyWidth(theme) - 40, 100}, {0.5f, 1}},
            theme.texts.waitingHint, theme.fonts.body, theme.colors.text);
}

}  // namespace

void BuildLobbyUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("MultiplayerPanel", canvas, false);
  ui.screens.multiplayerPanel = panel.GetComponent<engine::UiGroup>();
  // Made before the card, so the card is drawn over it.
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("LobbyCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, kCardHeight}});
  kit.Title("LobbyTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, theme.texts.lobbyTitle,
            theme.fonts.heading * 0.8f, theme.colors.accent);
  engine::UiText& online = StatusTile(kit, card, "OnlineStatus", -kTilePitch, theme.texts.online, UIScript::kOnlineNo);
  online.Object().AddComponent<OnlineStatusTint>(theme.colors.primary, theme.colors.danger);
  ui.screens.onlineStatus = &online;
  ui.screens.roomAvailableStatus = &StatusTile(kit, card, "RoomAvailableStatus", 0, theme.texts.rooms, "0");
  ui.screens.playerAvailableStatus =
      &StatusTile(kit, card, "PlayerAvailableStatus", kTilePitch, theme.texts.players, "0");

  // Shared parent of the three panels that follow. The close button goes on the card instead, so
  // it does not depend on which of them is showing.
  engine::GameObject& body =
      kit.Node("LobbyBody", card, {{0.5f, 1}, {0, -kBodyTop}, {BodyWidth(theme), kBodyHeight}, {0.5f, 1}});
  BuildChoice(kit, body, ui);
  BuildRoomList(kit, body, art, ui);
  BuildWaiting(kit, body, art, ui);
  ui.buttons.lobbyClose =
      &kit.Button(MainButtonNames::kLobbyClose, card, {{0.5f, 0}, {0, kBottomRow}, theme.layout.smallButton},
                  theme.texts.back, theme.colors.secondary);
}

}  // namespace game
