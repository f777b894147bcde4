/*
 * Checks the network clock component, which asks a server for the date, compares it with the last
 * login kept in scrambled preferences and reports a first login, the same day or a new day. The
 * main fixture runs it against a server process whose clock is shifted or stopped, and a derived
 * one repeats the turn of the day under several time zones. Further tests cover which clock in the
 * loaded scenes is the instance, the restart on the space key, and how settings become the clock's
 * configuration. That configuration is static, so fixtures that set it clear it again.
 */
#include "game/progress/time_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/settings.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime_fixture.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "game/store/scrambled_prefs.h"
#include "platform/android/bridge_fixture.h"
#include "wire/http_date.h"
#include "platform/http/http_error.h"
#include "platform/net/client_state.h"
#include "platform/net/multiplayer_service.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using test_support::ServerProcess;

// In seconds, the unit SetClockOffset takes: 25 * kHour is 90000.
constexpr double kHour = 3600;
using Found = TimeScript::LoginCheck;

// A store in a folder of its own and the network clock on an object of the test scene, asking a
// real plunkfield-server with a settable clock; toasts go to the desktop bridge's provider.
class TimeScriptTest : public BridgeFixture {
 protected:
  TimeScriptTest() {
    store = engine::PreferenceStore::Open(_folder / "prefs.db");
    runtime.SetService<engine::PreferenceStore>(store.get());
  }
  ~TimeScriptTest() override {
    TimeScript::Configure({});
    runtime.SetService<engine::PreferenceStore>(nullptr);
    // store is declared before _folder and would outlive it, so the database is closed here, after
    // the runtime has let go of it and before the folder is removed.
    store.reset();
  }

  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test meets the empty process or the
    // null clock.
    if (!ServerProcess::ProgramExists()) {
      GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built: build the plunkfield-server target";
    }
    process.emplace();
    TimeScript::Configure({.url = process->Url("/"), .timeout = 2s});
    clock = &scene.CreateObject("Clock").AddComponent<TimeScript>();
    RunFrames(1);
  }

  std::string StoredLogin() const { return ScrambledRead(*store, TimeScript::kLastLoginKey); }
  static TimeScript::DateTime Parsed(const std::string& text) {
    const auto parsed = wire::ParseHttpDate(text);
    // A mistyped date fails its test with the text instead of reading an empty optional.
    if (!parsed) throw std::runtime_error("not an HTTP date: " + text);
    return *parsed;
  }

  std::unique_ptr<engine::PreferenceStore> store;
  std::optional<ServerProcess> process;
  TimeScript* clock = nullptr;

 private:
  test_support::TempFolder _folder{"time"};
};

TEST_F(TimeScriptTest, FirstCheckEverIsTheFirstLoginAndStoresTheHeaderAsReceived) {
  // An absent login reads as "0", the same text that the next test stores on purpose.
  ASSERT_EQ(StoredLogin(), "0");
  EXPECT_EQ(clock->CheckLastLogin(), Found::FirstLogin);
  EXPECT_EQ(StoredLogin(), clock->NowTimeString());
  EXPECT_EQ(Parsed(StoredLogin()), clock->NowTime());
  // No offset is set, so the server tells the real time. The 5 seconds leave room for the request
  // and for HTTP dates carrying whole seconds only.
  const auto sinceNow = std::chrono::system_clock::now() - clock->NowTime();
  EXPECT_LT(std::chrono::abs(sinceNow), 5s);
}

TEST_F(TimeScriptTest, StoredZeroCountsAsNoLogin) {
  ScrambledWrite(*store, TimeScript::kLastLoginKey, "0");
  EXPECT_TRUE(clock->IsLastLogin_OneDaysAgo());
  // The check above has replaced the "0" with the server's date, so it must be written again;
  // otherwise the next check would find a login from the same day.
  ScrambledWrite(*store, TimeScript::kLastLoginKey, "0");
  EXPECT_EQ(clock->CheckLastLogin(), Found::FirstLogin);
  EXPECT_EQ(StoredLogin(), clock->NowTimeString());
}

TEST_F(TimeScriptTest, StoppedServerFailsTheCheckAndStoresNothing) {
  ASSERT_TRUE(clock->IsLastLogin_OneDaysAgo());
  const std::string recorded = StoredLogin();
  // A day has passed by the server's clock, so an answer would have replaced the stored login.
  // That it stays the same is therefore due to the failure and not to the day.
  process->SetClockOffset(25 * kHour);
  process->Stop();
  try {
    clock->IsLastLogin_OneDaysAgo();
    FAIL() << "the check answered without a server";
  } catch (const platform::HttpError& error) {
    EXPECT_EQ(error.Kind(), platform::HttpErrorKind::ConnectionFailed);
    EXPECT_THAT(error.what(), HasSubstr(TimeScript::Configuration().url));
  }
  EXPECT_EQ(StoredLogin(), recorded);
}

TEST_F(TimeScriptTest, ErrorStatusFailsTheCheckAndStoresNothing) {
  // The server is running and answers, but not with success. An error answer can carry a date too,
  // so the status has to be checked before the date is used.
  TimeScript::Configure({.url = process->Url("/no-time-here"), .timeout = 2s});
  try {
    clock->IsLastLogin_OneDaysAgo();
    FAIL() << "the check took the time from an error answer";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("status 404"));
  }
  EXPECT_EQ(StoredLogin(), "0");
}

TEST_F(TimeScriptTest, StoredLoginIsLoggedInTheGeneralForm) {
  process->SetClockUnixSeconds(1798081200);  // Thu, 24 Dec 2026 03:00:00 GMT
  ScrambledWrite(*store, TimeScript::kLastLoginKey, "Wed, 23 Dec 2026 04:30:00 GMT");
  const engine::LogCapture log;
  // The day has not turned although the calendar date has. The stored text is parsed and logged
  // month first, and a readable login shows no toast.
  EXPECT_FALSE(clock->IsLastLogin_OneDaysAgo());  // 22.5 hours
  EXPECT_TRUE(log.Contains("12/23/2026 04:30:00"));
  EXPECT_EQ(clock->LastLoginDate(), Parsed("Wed, 23 Dec 2026 04:30:00 GMT"));
  EXPECT_TRUE(ShownToasts().empty());
}

TEST_F(TimeScriptTest, UnreadableStoredLoginCountsAsNoLoginAndIsReplacedSoDaysTurnAgain) {
  ScrambledWrite(*store, TimeScript::kLastLoginKey, "yesterday");
  const engine::LogCapture log;
  // The text reads as the earliest date, which is far more than a day back, yet the answer must be
  // FirstLogin and not NewDay, since a new day would reset today's claims.
  EXPECT_EQ(clock->CheckLastLogin(), Found::FirstLogin);
  EXPECT_TRUE(log.Contains("01/01/0001 00:00:00"));
  EXPECT_TRUE(log.ContainsSubstring("\"yesterday\" is not an HTTP date"));
  // LastLoginDate keeps what the check read, not what it then stored, so it stays at the earliest
  // date while the stored text is already the new one.
  EXPECT_EQ(clock->LastLoginDate(), TimeScript::kEarliest);
  EXPECT_EQ(StoredLogin(), clock->NowTimeString());
  EXPECT_EQ(ShownToasts(), std::vector<std::string>{"Please connect to Internet"});

  process->SetClockOffset(600);
  // Works only because the bad text was replaced: with "yesterday" still stored, each check would
  // be a first login again and show the toast again.
  EXPECT_EQ(clock->CheckLastLogin(), Found::SameDay);
  process->SetClockOffset(25 * kHour);
  EXPECT_EQ(clock->CheckLastLogin(), Found::NewDay);
  EXPECT_EQ(ShownToasts(), std::vector<std::string>{"Please connect to Internet"}) << "shown once, for the bad text";
}

// The device's time zone must not move the turn of the day: both times are UTC readings.
struct ZoneCase {
  const char* name;
  const char* zone;  // as TZ takes it
};

class TimeScriptZoneTest : public TimeScriptTest, public ::testing::WithParamInterface<ZoneCase> {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv may no longer hold after
    // setenv.
    if (const char* zone = std::getenv("TZ")) _previousZone = zone;
    setenv("TZ", GetParam().zone, 1);
    tzset();
    // The zone must be in place before this starts the server and the clock.
    TimeScriptTest::SetUp();
  }
  // GoogleTest runs this after a skip in SetUp as well, so the zone is put back in that case too.
  // An empty optional means TZ was not set, and then it is removed again.
  void TearDown() override {
    if (_previousZone) {
      setenv("TZ", _previousZone->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> _previousZone;
};

TEST_P(TimeScriptZoneTest, DayTurnsAfterTwentyFourHours) {
  ASSERT_TRUE(clock->IsLastLogin_OneDaysAgo());
  const std::string first = StoredLogin();

  process->SetClockOffset(600);
  EXPECT_FALSE(clock->IsLastLogin_OneDaysAgo()) << "10 minutes later";
  // A check on the same day must not move the stored login. If it did, the checks at 23 and 25
  // hours would lie only 2 hours apart and the day would not turn.
  EXPECT_EQ(StoredLogin(), first);
  EXPECT_EQ(clock->LastLoginDate(), Parsed(first));

  process->SetClockOffset(23 * kHour);
  EXPECT_FALSE(clock->IsLastLogin_OneDaysAgo()) << "23 hours later";
  EXPECT_EQ(StoredLogin(), first);

  process->SetClockOffset(25 * kHour);
  EXPECT_EQ(clock->CheckLastLogin(), Found::NewDay) << "25 hours later";
  EXPECT_EQ(StoredLogin(), clock->NowTimeString());
  // Offsets replace one another instead of adding up, so the step is 25 hours and not the sum of
  // all three. The 5 seconds cover the time the test itself takes.
  const auto step = Parsed(StoredLogin()) - Parsed(first);
  EXPECT_GE(step, 25h);
  EXPECT_LT(step, 25h + 5s);
}

// POSIX zone strings count west as positive: "PLK+12" is 12 hours behind UTC, "PLK-14" 14 ahead.
INSTANTIATE_TEST_SUITE_P(Zones, TimeScriptZoneTest,
                         ::testing::Values(ZoneCase{"Utc", "UTC0"}, ZoneCase{"Behind12", "PLK+12"},
                                           ZoneCase{"Ahead14", "PLK-14"}),
                         test_support::CaseName());

class TimeScriptSceneTest : public RuntimeFixture {
 protected:
  // Carries out pending destroys while the base fixture's runtime still exists.
  ~TimeScriptSceneTest() override { runtime.FlushDestroys(); }
};

TEST_F(TimeScriptSceneTest, InstanceIsTheActiveClockOfTheLoadedScenes) {
  EXPECT_EQ(TimeScript::Instance(), nullptr);
  engine::GameObject& hidden = scene.CreateObject("Hidden");
  // Switched off before the component is added, so this clock has not been active at any point.
  hidden.SetActive(false);
  hidden.AddComponent<TimeScript>();
  RunFrames(1);
  EXPECT_EQ(TimeScript::Instance(), nullptr);

  engine::GameObject& first = scene.CreateObject("First");
  TimeScript& firstClock = first.AddComponent<TimeScript>();
  RunFrames(1);
  EXPECT_EQ(TimeScript::Instance(), &firstClock);

  runtime.Destroy(first);
  RunFrames(1);
  // The hidden clock is still in the scene, so this also shows that an inactive one is no
  // fallback.
  EXPECT_EQ(TimeScript::Instance(), nullptr);

  TimeScript& secondClock = scene.CreateObject("Second").AddComponent<TimeScript>();
  RunFrames(1);
  EXPECT_EQ(TimeScript::Instance(), &secondClock);
}

TEST_F(TimeScriptSceneTest, SpaceKeyDisconnectsAndReloadsMainThroughTheLoadingScene) {
  engine::Input input(runtime);
  platform::MultiplayerService network(runtime);
  // Offline mode lets the room be created without any server to connect to.
  network.SetOfflineMode(true);
  ASSERT_TRUE(network.CreateRoom("Offline Room"));
  runtime.Scenes().Register("Main", [](engine::Scene& main) { main.CreateObject("Clock").AddComponent<TimeScript>(); });
  // An empty scene does not lead on to "Main", so the test can see the restart arrive in
  // "Loading".
  runtime.Scenes().Register("Loading", [](engine::Scene&) {});
  runtime.Scenes().LoadScene("Main");
  RunFrames(3);
  ASSERT_EQ(runtime.Scenes().ActiveScene()->Name(), "Main");

  // Another key must change nothing, so the restart further down is due to the space key.
  input.InjectKeyDown(engine::KeyCode::Return);
  RunFrames(2);
  EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Main");

  // The room has outlived the scene load, so leaving it later is the restart's work.
  ASSERT_TRUE(network.InRoom());

  const engine::LogCapture log;
  input.InjectKeyDown(engine::KeyCode::Space);
  RunFrames(2);
  EXPECT_EQ(runtime.Scenes().ActiveScene()->Name(), "Loading");
  EXPECT_FALSE(network.InRoom());
  EXPECT_EQ(platform::ClientStateName(network.State()), "Disconnected") << "as the restart leaves it";
  network.Settings().startInOfflineMode = true;
  // The client must be fully disconnected by now; the log is checked as well, because a connect
  // that comes too early could be ignored.
  EXPECT_TRUE(network.ConnectUsingSettings()) << "the next single-player game connects";
  EXPECT_FALSE(log.ContainsSubstring("connect ignored"));
}

class TimeSettingsTest : public ::testing::Test {
 protected:
  TimeSettingsTest() { DefineTimeSettings(settings); }
  ~TimeSettingsTest() override { TimeScript::Configure({}); }
  engine::Settings settings;
};

TEST_F(TimeSettingsTest, DefaultsPointAtTheLocalServer) {
  ApplyTimeSettings(settings);
  EXPECT_EQ(TimeScript::Configuration().url, "http://127.0.0.1:28080/");
  EXPECT_EQ(TimeScript::Configuration().timeout, 3s);
}

TEST_F(TimeSettingsTest, OverridesAreApplied) {
  // The values come from this map and not from the real environment. Fractions of a second are
  // kept: "0.25" becomes 250 ms.
  settings.LoadEnvironment(std::map<std::string, std::string>{{"PLUNKFIELD_TIME_SERVER_URL", "http://time.example:80/"},
                                                              {"PLUNKFIELD_TIME_TIMEOUT_SECONDS", "0.25"}});
  ApplyTimeSettings(settings);
  EXPECT_EQ(TimeScript::Configuration().url, "http://time.example:80/");
  EXPECT_EQ(TimeScript::Configuration().timeout, 250ms);
}

struct BadSetting {
  const char* name;
  const char* variable;
  const char* value;
  // The setting's dotted name, which the error must mention, as opposed to the environment
  // variable that supplied the value.
  const char* key;
};

class TimeSettingsBadTest : public TimeSettingsTest, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(TimeSettingsBadTest, IsRefusedNamingTheKeyAndKeepsTheConfiguration) {
  TimeScript::Configure({.url = "http://kept/", .timeout = 1s});
  settings.LoadEnvironment(std::map<std::string, std::string>{{GetParam().variable, GetParam().value}});
  try {
    ApplyTimeSettings(settings);
    FAIL() << "accepted " << GetParam().value;
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr(GetParam().key));
  }
  // In the timeout cases the URL setting itself is valid, so this fails if the URL is taken over
  // before the timeout has been checked.
  EXPECT_EQ(TimeScript::Configuration().url, "http://kept/");
}

// The timeouts lie on both sides of the accepted range. NaN needs a case of its own, because it
// compares false with every number and can slip through a check for too small or too large.
INSTANTIATE_TEST_SUITE_P(
    Settings, TimeSettingsBadTest,
    ::testing::Values(BadSetting{"HttpsUrl", "PLUNKFIELD_TIME_SERVER_URL", "https://time.example/", "time.server_url"},
                      BadSetting{"UrlWithoutScheme", "PLUNKFIELD_TIME_SERVER_URL", "time.example", "time.server_url"},
                      BadSetting{"ZeroTimeout", "PLUNKFIELD_TIME_TIMEOUT_SECONDS", "0", "time.timeout_seconds"},
                      BadSetting{"NegativeTimeout", "PLUNKFIELD_TIME_TIMEOUT_SECONDS", "-1", "time.timeout_seconds"},
                      BadSetting{"TimeoutOverAMinute", "PLUNKFIELD_TIME_TIMEOUT_SECONDS", "61", "time.timeout_seconds"},
                      BadSetting{"NanTimeout", "PLUNKFIELD_TIME_TIMEOUT_SECONDS", "nan", "time.timeout_seconds"}),
    test_support::CaseName());

}  // namespace
}  // namespace game
