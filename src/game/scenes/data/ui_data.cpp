#include "game/scenes/data/ui_data.h"

#include "game/scenes/data/data_table.h"

namespace game {
namespace {

constexpr float kCanvasMax = 4000;

UiColors ReadColors(DataTable table) {
  UiColors c{};
  c.panel = table.Color("panel");
  c.panelEdge = table.Color("panel_edge");
  c.dim = table.Color("dim");
  c.backdrop = table.Color("backdrop");
  c.primary = table.Color("primary");
  c.secondary = table.Color("secondary");
  c.danger = table.Color("danger");
  c.accent = table.Color("accent");
  c.text = table.Color("text");
  c.textMuted = table.Color("text_muted");
  c.outline = table.Color("outline");
  c.shadow = table.Color("shadow");
  c.steer = table.Color("steer");
  c.steerEdge = table.Color("steer_edge");
  table.Finish();
  return c;
}

UiFonts ReadFonts(DataTable table) {
  UiFonts f{};
  f.title = table.Float("title", 8, 1000);
  f.heading = table.Float("heading", 8, 1000);
  f.button = table.Float("button", 8, 1000);
  f.body = table.Float("body", 8, 1000);
  f.small = table.Float("small", 8, 1000);
  f.hud = table.Float("hud", 8, 1000);
  f.countdown = table.Float("countdown", 8, 1000);
  f.outline = table.Float("outline", 0, 40);
  f.shadow = table.Float("shadow", 0, 40);
  table.Finish();
  return f;
}

UiLayout ReadLayout(DataTable table) {
  UiLayout l{};
  l.corner = table.Float("corner", 0, 200);
  l.button = table.Vec2("button", 40, kCanvasMax);
  l.smallButton = table.Vec2("small_button", 40, kCanvasMax);
  l.arrowButton = table.Vec2("arrow_button", 40, kCanvasMax);
  l.panelWidth = table.Float("panel_width", 200, 1080);
  l.steerButton = table.Vec2("steer_button", 80, 1080);
  l.steerMargin = table.Float("steer_margin", 0, 300);
  l.hudHeight = table.Float("hud_height", 60, 600);
  l.safeTop = table.Float("safe_top", 0, 300);
  l.bannerStrip = table.Float("banner_strip", 0, 400);
  table.Finish();
  return l;
}

UiTexts ReadTexts(DataTable table) {
  UiTexts t;
  t.title = table.String("title");
  t.subtitle = table.String("subtitle");
  t.play = table.String("play");
  t.about = table.String("about");
  t.chooseMode = table.String("choose_mode");
  t.singlePlayer = table.String("single_player");
  t.score = table.String("score");
  t.rival = table.String("rival");
  t.best = table.String("best");
  t.coins = table.String("coins");
  t.gameOver = table.String("game_over");
  t.newRecord = table.String("new_record");
  t.doubleCoins = table.String("double_coins");
  t.restart = table.String("restart");
  t.aboutTitle = table.String("about_title");
  t.aboutBody = table.String("about_body");
  t.back = table.String("back");
  t.tutorialTitle = table.String("tutorial_title");
  t.closeTutorial = table.String("close_tutorial");
  t.tips = table.String("tips");
  t.getReady = table.String("get_ready");
  t.goal = table.String("goal");
  t.meme = table.String("meme");
  t.newSpikes = table.String("new_spikes");
  t.newCards = table.String("new_cards");
  t.loading = table.String("loading");
  t.shop = table.String("shop");
  t.shopTitle = table.String("shop_title");
  t.buy = table.String("buy");
  t.daily = table.String("daily");
  t.dailyTitle = table.String("daily_title");
  t.paused = table.String("paused");
  t.resume = table.String("resume");
  t.twoPlayers = table.String("two_players");
  t.lobbyTitle = table.String("lobby_title");
  t.online = table.String("online");
  t.rooms = table.String("rooms");
  t.players = table.String("players");
  t.lobbyHint = table.String("lobby_hint");
  t.createRoom = table.String("create_room");
  t.joinRoom = table.String("join_room");
  t.roomListTitle = table.String("room_list_title");
  t.noRooms = table.String("no_rooms");
  t.waitingHint = table.String("waiting_hint");
  t.join = table.String("join");
  t.gamesSignIn = table.String("games_sign_in");
  t.gamesAchievements = table.String("games_achievements");
  t.gamesLeaderboard = table.String("games_leaderboard");
  t.achievementsTitle = table.String("achievements_title");
  t.noAchievements = table.String("no_achievements");
  t.leaderboardTitle = table.String("leaderboard_title");
  t.rank = table.String("rank");
  t.player = table.String("player");
  t.noScores = table.String("no_scores");
  t.leaderboardUnreachable = table.String("leaderboard_unreachable");
  t.signInTitle = table.String("sign_in_title");
  t.signInAs = table.String("sign_in_as");
  t.signIn = table.String("sign_in");
  t.newName = table.String("new_name");
  table.Finish();
  return t;
}

}  // namespace

UiData ReadUiData(DataTable root) {
  UiData ui;
  ui.colors = ReadColors(root.Table("colors"));
  ui.fonts = ReadFonts(root.Table("fonts"));
  ui.layout = ReadLayout(root.Table("layout"));
  ui.texts = ReadTexts(root.Table("texts"));
  root.Finish();
  return ui;
}

}  // namespace game
