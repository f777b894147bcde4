// A player leaving the game schedules one reminder, 30 seconds ahead in UTC, in the device's
// language; checked against the real push service, whose test clock tells when it comes due.

#include "game/services/reminder_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/core/runtime_fixture.h"
#include "platform/http/http_client.h"
#include "platform/push/desktop_notifier.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace {

using namespace std::chrono_literals;
using game::ReminderScript;
using nlohmann::json;

// An upper limit for a single request and for each polling loop. Waiting ends as soon as the
// answer is there, so a quick server keeps the tests quick.
constexpr auto kAnswerWait = 5s;

// Sets environment variables for one test and puts back what was there.
class ScopedEnvironment {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer from getenv.
  // The name is kept as a bare pointer, so it must outlive this object, as a literal does.
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
    // Makes the C library read TZ again, since local time conversions may otherwise go on using
    // the earlier zone.
    tzset();
  }
  ~ScopedEnvironment() {
    // Runs backwards so that a name set twice ends at its first value: with A replaced by B and
    // then C, the saved list is A, B, and undoing B before A leaves A.
    for (auto saved = _saved.rbegin(); saved != _saved.rend(); ++saved) {
      if (saved->second) {
        setenv(saved->first, saved->second->c_str(), 1);
      } else {
        // A variable that did not exist is removed, as one set to an empty string is not the same
        // as an absent one.
        unsetenv(saved->first);
      }
    }
    tzset();
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class ReminderScriptTest : public RuntimeFixture {
 protected:
  // Registers a device with the real service first, so that the game's client and the test's own
  // delivery requests speak for the same player.
  ReminderScriptTest() {
    runtime.SetService<engine::AppFacts>(&facts);
    const json device = Post("/v1/push/devices", {{"app_id", "reminder-test"}});
    playerId = device.value("player_id", "");
    pushToken = device.value("push_token", "");
  }
  // The facts go before the runtime that ends the scene: the script must not reach them then.
  ~ReminderScriptTest() override { runtime.SetService<engine::AppFacts>(nullptr); }

  // `bearerToken` goes as the request's bearer credential when given.
  json Post(const std::string& path, const json& body, const std::string& bearerToken = "") {
    platform::HttpRequest request = platform::HttpRequest::PostJson(server.Url(path), body.dump());
    if (!bearerToken.empty()) request.headers.emplace_back("Authorization", "Bearer " + bearerToken);
    const platform::HttpResponse answer = http.Send(request, kAnswerWait);
    EXPECT_TRUE(answer.IsSuccess()) << path << ": " << answer.body;
    // Parsing without exceptions turns a body that is not JSON into a discarded value.
    return json::parse(answer.body, nullptr, false);
  }

  // The game with the reminder on its scene, on a device the service knows as given.
  void StartGame(std::optional<std::string> token, std::chrono::milliseconds pollInterval = 1h) {
    // The default interval of an hour keeps the client from collecting deliveries during a test,
    // which leaves them for DeliveredAt. An empty token makes a device that has an id but cannot
    // receive pushes.
    client.emplace(runtime, platform::PushClientOptions{.serverUrl = server.Url("/"),
                                                        .pollInterval = pollInterval,
                                                        .device = platform::PushIds{playerId, std::move(token)}});
    script = &scene.CreateObject("ProgressKeepers").AddComponent<ReminderScript>();
    // One frame lets the new component start before a test sends it a pause.
    RunFrames(1);
  }

  // Runs frames until every request of the game is answered.
  void RunUntilIdle() {
    const auto limit = std::chrono::steady_clock::now() + kAnswerWait;
    // At least one frame runs before Idle is asked, so work that starts in a frame is not missed.
    // The short sleep gives the server real time to answer.
    do {
      RunFrames(1);
      std::this_thread::sleep_for(5ms);
    } while (!client->Idle() && std::chrono::steady_clock::now() < limit);
    // Tells a finished run from one that hit the time limit. Being in a helper, a failure here
    // returns from the helper and not from the test.
    ASSERT_TRUE(client->Idle());
  }

  // What the service hands this device at `unixSeconds` on its clock.
  std::vector<std::string> DeliveredAt(int64_t unixSeconds) {
    // The service judges what is due by this clock, so a test moves ahead in time without waiting.
    server.SetClockUnixSeconds(unixSeconds);
    const json answer = Post("/v1/push/deliveries", {{"player_id", playerId}}, pushToken);
    std::vector<std::string> texts;
    for (const json& notification : answer.value("notifications", json::array())) {
      texts.push_back(notification.value("text", ""));
    }
    return texts;
  }

  // Declaration order matters: the server keeps its data and log in this folder, so the folder is
  // made first and removed after the server has ended.
  test_support::TempFolder folder{"reminder"};
  test_support::ServerProcess server{{"--test-clock", "--data-dir", (folder / "data").string()}, folder / "server.log"};
  platform::HttpClient http;
  engine::AppFacts facts{folder / "game", [](std::string_view) { return std::nullopt; }};
  std::string playerId;
  std::string pushToken;
  // Made by StartGame and not by the constructor, so a test can set the time zone and locale
  // before the client exists.
  std::optional<platform::PushClient> client;
  // The scene owns the component; this is a plain pointer to it, null until StartGame has run.
  ReminderScript* script = nullptr;
  ScopedEnvironment environment;
};

struct PauseCase {
  const char* name;
  const char* timeZone;  // POSIX rules, so no time-zone database is needed
  const char* locale;
  const char* text;
};

// POSIX zones count hours west of Greenwich, so "WIB-7" is seven hours ahead of UTC and "XYZ11"
// eleven behind. The language follows the locale and not the zone, and one that is neither English
// nor Indonesian gets English.
const PauseCase kPauses[] = {
    {"english in UTC", "UTC0", "en_US.UTF-8", ReminderScript::kEnglishText},
    {"indonesian in Jakarta", "WIB-7", "id_ID.UTF-8", ReminderScript::kIndonesianText},
    {"english in California", "PST8PDT", "en_GB.UTF-8", ReminderScript::kEnglishText},
    {"german gets english", "CET-1CEST", "de_DE.UTF-8", ReminderScript::kEnglishText},
    {"indonesian behind UTC", "XYZ11", "id_ID.UTF-8", ReminderScript::kIndonesianText},
};

class ReminderPauseTest : public ReminderScriptTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ReminderPauseTest, PostsOneReminderThirtySecondsAheadInTheDevicesLanguage) {
  environment.Set("TZ", GetParam().timeZone);
  environment.Set("LC_ALL", GetParam().locale);
  StartGame(pushToken);
  // Read before the pause, so the reminder falls due no earlier than 30 seconds after this value.
  const int64_t pausedAt = UnixNow();
  facts.NotifyPause(true);
  RunUntilIdle();
  // Local time sent as UTC would show up here: "XYZ11" would be due eleven hours early and appear
  // at +29, while "WIB-7" would be seven hours late and missing at +32.
  EXPECT_TRUE(DeliveredAt(pausedAt + 29).empty());
  // Two seconds of slack cover a pause handled just after a second has turned: paused at 1000 but
  // handled at 1001, it is due at 1031, and 1032 still finds it.
  EXPECT_EQ(DeliveredAt(pausedAt + 32), std::vector<std::string>{GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReminderPauseTest, ::testing::ValuesIn(kPauses), test_support::CaseName());

TEST_F(ReminderScriptTest, EveryPauseSchedulesAReminderOfItsOwn) {
  StartGame(pushToken);
  facts.NotifyPause(true);
  facts.NotifyPause(false);
  facts.NotifyPause(true);
  RunUntilIdle();
  // Sixty seconds ahead is past the due time of both reminders, so the second must neither replace
  // nor cancel the first.
  EXPECT_EQ(DeliveredAt(UnixNow() + 60).size(), 2u);
}

TEST_F(ReminderScriptTest, AResumePostsNothing) {
  StartGame(pushToken);
  script->OnApplicationPause(false);
  RunUntilIdle();
  EXPECT_TRUE(DeliveredAt(UnixNow() + 60).empty());
}

TEST_F(ReminderScriptTest, ADeviceWithoutAPushTokenPostsNothing) {
  // The game's client gets no token, while DeliveredAt still uses the registered one, so a
  // reminder posted by mistake would be found.
  StartGame(std::nullopt);
  facts.NotifyPause(true);
  RunUntilIdle();
  EXPECT_TRUE(DeliveredAt(UnixNow() + 60).empty());
}

TEST_F(ReminderScriptTest, AReminderDueWhileTheGameRunsShowsAsANotification) {
  engine::LogCapture log;
  // Polling every 10 milliseconds makes the client itself fetch the delivery, the path on which a
  // notification is shown.
  StartGame(pushToken, 10ms);
  facts.NotifyPause(true);
  RunUntilIdle();
  // Moved once the reminder has been accepted: 40 seconds ahead is past its 30, so one of the next
  // polls receives it.
  server.SetClockUnixSeconds(UnixNow() + 40);
  const std::string expected = std::string(platform::DesktopNotifier::kLogPrefix) + ReminderScript::kEnglishText;
  const auto limit = std::chrono::steady_clock::now() + kAnswerWait;
  // The notifier writes what it shows to the log, so prefix and text together on one line are the
  // proof.
  auto shown = [&] {
    for (const std::string& line : log.Lines()) {
      if (line.find(expected) != std::string::npos) return true;
    }
    return false;
  };
  while (!shown() && std::chrono::steady_clock::now() < limit) {
    RunFrames(1);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(shown());
}

TEST_F(ReminderScriptTest, ALaterRunOfTheGameGetsTheReminderAnEarlierOneScheduled) {
  // Both clients use the same device file and neither is handed an identity, so the file is the
  // one thing that carries the player from run to run.
  const platform::PushClientOptions options{.serverUrl = server.Url("/"),
                                            .deviceFile = folder / "game" / "device.json"};
  std::string firstRunPlayer;
  {
    platform::PushClient firstRun(runtime, options);
    firstRun.StartInit("reminder-test").EndInit();
    const auto limit = std::chrono::steady_clock::now() + kAnswerWait;
    while (!firstRun.Idle() && std::chrono::steady_clock::now() < limit) {
      // No frames run in this test, so the client is updated by hand until its registration is
      // answered.
      firstRun.Update(std::chrono::steady_clock::now());
      std::this_thread::sleep_for(5ms);
    }
    firstRun.IdsAvailable([&](const platform::PushIds& ids) { firstRunPlayer = ids.userId.value_or(""); });
  }
  ASSERT_FALSE(firstRunPlayer.empty());
  platform::PushClient secondRun(runtime, options);
  secondRun.StartInit("reminder-test").EndInit();
  std::string secondRunPlayer;
  // No update runs between EndInit and this call, so the id must be at hand already, from the
  // saved file. Deliveries are asked for by player id, which is why keeping it keeps the reminder.
  secondRun.IdsAvailable([&](const platform::PushIds& ids) { secondRunPlayer = ids.userId.value_or(""); });
  EXPECT_EQ(secondRunPlayer, firstRunPlayer);
}

struct MapCase {
  const char* name;
  wire::DateCulture language;
  wire::DateCulture culture;
  const char* expected;
};

// Language picks the text and culture the date's words and separators, such as 02:30:30 against
// 02.30.30. The text stands under "en" in both rows.
const MapCase kMaps[] = {
    {"english", wire::DateCulture::English, wire::DateCulture::English,
     R"({"contents":{"en":"Don't miss the excitement play Plunkfield"},"include_player_ids":["p-1"],)"
     R"("send_after":"Friday, 25 December 2026 02:30:30"})"},
    {"indonesian", wire::DateCulture::Indonesian, wire::DateCulture::Indonesian,
     R"({"contents":{"en":"Jangan sampai ketinggalan dari yang lain di Plunkfield"},"include_player_ids":["p-1"],)"
     R"("send_after":"Jumat, 25 Desember 2026 02.30.30"})"},
};

class ReminderMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(ReminderMapTest, HasTheThreeKeysInOrder) {
  // This is 25 December 2026, 02:30:00 UTC. The expected 02:30:30 shows that ReminderMap adds the
  // 30 seconds itself, so callers pass the moment of the pause.
  const std::chrono::system_clock::time_point christmas{std::chrono::seconds{1'798'165'800}};
  EXPECT_EQ(ReminderScript::ReminderMap("p-1", christmas, GetParam().language, GetParam().culture).dump(),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReminderMapTest, ::testing::ValuesIn(kMaps), test_support::CaseName());

}  // namespace

namespace {

struct AppIdCase {
  const char* name;
  std::string appId;
  bool accepted;
};

// The two lengths sit on either side of the limit: 64 bytes pass and 65 do not. An empty value is
// refused and does not fall back to the default.
const AppIdCase kAppIds[] = {
    {"default", ReminderScript::kDefaultAppId, true},
    {"64 bytes", std::string(64, 'a'), true},
    {"empty", "", false},
    {"65 bytes", std::string(65, 'a'), false},
};

class ReminderAppIdTest : public ::testing::TestWithParam<AppIdCase> {
 protected:
  ~ReminderAppIdTest() override { ReminderScript::ApplySettings(Defined({})); }  // class-wide: put back

  static engine::Settings Defined(const std::map<std::string, std::string>& environment) {
    engine::Settings settings;
    ReminderScript::DefineSettings(settings);
    settings.LoadEnvironment(environment);
    return settings;
  }
};

TEST_P(ReminderAppIdTest, IsTakenOrRefusedNamingTheKey) {
  const engine::Settings settings = Defined({{"PLUNKFIELD_PUSH_APP_ID", GetParam().appId}});
  if (GetParam().accepted) {
    EXPECT_NO_THROW(ReminderScript::ApplySettings(settings));
  } else {
    try {
      ReminderScript::ApplySettings(settings);
      FAIL() << "taken";
    } catch (const std::invalid_argument& error) {
      // The message must name the setting, so that whoever gave the bad value can find it. Another
      // type of exception would not be caught here and would fail the test.
      EXPECT_NE(std::string(error.what()).find(ReminderScript::kAppIdSetting), std::string::npos) << error.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReminderAppIdTest, ::testing::ValuesIn(kAppIds), test_support::CaseName());

}  // namespace
