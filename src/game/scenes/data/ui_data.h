#pragma once

#include <string>

#include "engine/core/vectors.h"
#include "engine/render/color.h"

namespace game {

class DataTable;

// The look of the screens as data/ui.toml gives it: colours, font sizes and layout numbers in
// canvas units of the 1080 x 1920 reference canvas, and the English texts of the screens.

struct UiColors {
  engine::Color panel, panelEdge, dim, backdrop, primary, secondary, danger, accent, text, textMuted, outline, shadow, steer,
      steerEdge;
};

struct UiFonts {
  float title, heading, button, body, small, hud, countdown;
  float outline;  // outline width of bold titles and numbers
  float shadow;   // shadow offset
};

struct UiLayout {
  float corner;
  engine::Vec2 button, smallButton, arrowButton;
  float panelWidth;
  engine::Vec2 steerButton;
  float steerMargin;
  float hudHeight;
  float safeTop;
  float bannerStrip;  // kept clear at the bottom for the advert banner
};

struct UiTexts {
  std::string title, subtitle, play, about, chooseMode, singlePlayer, score, rival, best, coins, gameOver, newRecord,
      doubleCoins, restart, aboutTitle, aboutBody, back, tutorialTitle, closeTutorial, tips, getReady, goal, meme,
      newSpikes, newCards, loading, shop, shopTitle, buy, daily, dailyTitle, paused, resume, twoPlayers, lobbyTitle,
      online, rooms, players, lobbyHint, createRoom, joinRoom, roomListTitle, noRooms, waitingHint, join;
  // The games service's buttons, screens and sign-in dialog.
  std::string gamesSignIn, gamesAchievements, gamesLeaderboard, achievementsTitle, noAchievements, leaderboardTitle,
      rank, player, noScores, leaderboardUnreachable, signInTitle, signInAs, signIn, newName;
};

struct UiData {
  UiColors colors;
  UiFonts fonts;
  UiLayout layout;
  UiTexts texts;
};

// Reads the root table of ui.toml; throws SceneDataError naming the file and key of the first bad value.
UiData ReadUiData(DataTable root);

}  // namespace game
