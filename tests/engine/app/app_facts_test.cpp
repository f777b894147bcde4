/*
 * Checks where the app puts its data, which language it reports, and how it handles quit, pause
 * and never-sleep requests. The environment reaches the code as a lookup function that Fake builds
 * from a map, so the results do not depend on the variables of the machine. The folder and
 * language rules are tables of cases. The folder resolving tests make real folders, with a scratch
 * folder as the working folder of the process. The never-sleep test works on SDL's video state,
 * which the whole process shares.
 */
#include "engine/app/app_facts.h"

#include <SDL.h>
#include <gmock/gmock.h>


#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "support/temp_folder.h"
#include "support/test_name.h"
#include "wire/build_info.h"

namespace {
using ::testing::ElementsAre;
using Environment = std::map<std::string, std::string>;

// The map moves into the returned lambda, so the lookup owns its values and can outlive this call.
// A missing name gives nullopt, while a name mapped to "" gives an empty string; the cases use
// both.
engine::EnvironmentLookup Fake(Environment values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto it = values.find(std::string(name));
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

struct FolderCase {
  const char* name;
  Environment environment;
  const char* folder;
};

class DefaultDataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultDataFolder, FollowsTheXdgRule) {
  EXPECT_EQ(engine::DefaultDataFolder(Fake(GetParam().environment)), std::filesystem::path(GetParam().folder));
}

// An absolute XDG_DATA_HOME wins over HOME. An empty or relative one counts as not set, so the
// last two cases expect the folder under HOME.
INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultDataFolder,
    ::testing::Values(
        FolderCase{"xdg", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/plunkfield"},
        FolderCase{"home", {{"HOME", "/home/p"}}, "/home/p/.local/share/plunkfield"},
        FolderCase{"emptyXdg", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/plunkfield"},
        FolderCase{"relativeXdg", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}}, "/home/p/.local/share/plunkfield"}),
    test_support::CaseName());

// An empty HOME counts as no home at all. The error has to point the user to the option that
// solves it.
TEST(DefaultDataFolderWithoutHome, AsksForADataDir) {
  try {
    engine::DefaultDataFolder(Fake({{"HOME", ""}}));
    FAIL() << "a folder was made up";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("--data-dir"));
  }
}

struct LocaleCase {
  const char* locale;
  const char* name;
  const char* code;
};

class LanguageOfLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageOfLocale, NamesTheLanguage) {
  const engine::SystemLanguageInfo language = engine::LanguageOfLocale(GetParam().locale);
  EXPECT_EQ(language.name, GetParam().name) << GetParam().locale;
  EXPECT_EQ(language.isoCode, GetParam().code) << GetParam().locale;
}

// The part before "_", "-", "." or "@" is matched whole and without regard to case: "DE_at@euro"
// is German, but "english" is not taken for "en". The test names come from the locale because the
// name field holds the language and repeats, and gtest wants unique names.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageOfLocale,
    ::testing::Values(LocaleCase{"en_GB.UTF-8", "English", "en"}, LocaleCase{"de_DE", "German", "de"},
                      LocaleCase{"fr", "French", "fr"}, LocaleCase{"pt-BR", "Portuguese", "pt"},
                      LocaleCase{"DE_at@euro", "German", "de"}, LocaleCase{"nb_NO.UTF-8", "Norwegian", "nb"},
                      LocaleCase{"zh_CN.GB2312", "Chinese", "zh"}, LocaleCase{"ja_JP.eucJP", "Japanese", "ja"},
                      LocaleCase{"C", "Unknown", ""}, LocaleCase{"C.UTF-8", "Unknown", ""},
                      LocaleCase{"POSIX", "Unknown", ""}, LocaleCase{"", "Unknown", ""},
                      LocaleCase{"xx_YY", "Unknown", ""}, LocaleCase{"english", "Unknown", ""}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return test_support::TestNameOf(info.param.locale); });

struct PrecedenceCase {
  const char* name;
  Environment environment;
  const char* language;
};

class LanguageOfEnvironment : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(LanguageOfEnvironment, TakesTheFirstSetOfLcAllLcMessagesLang) {
  EXPECT_EQ(engine::LanguageOfEnvironment(Fake(GetParam().environment)).name, GetParam().language);
}

// An empty variable is passed over, but "C" counts as set: LC_ALL=C hides LANG=fr_FR and the
// language is Unknown.
INSTANTIATE_TEST_SUITE_P(
    Variables, LanguageOfEnvironment,
    ::testing::Values(
        PrecedenceCase{"LcAllFirst", {{"LC_ALL", "it_IT"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "fr_FR"}}, "Italian"},
        PrecedenceCase{"EmptyLcAllPassedOver", {{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "fr_FR"}},
                       "Spanish"},
        PrecedenceCase{"LangAlone", {{"LANG", "fr_FR"}}, "French"},
        PrecedenceCase{"LcAllCHidesLang", {{"LC_ALL", "C"}, {"LANG", "fr_FR"}}, "Unknown"},
        PrecedenceCase{"NoneSet", {}, "Unknown"}),
    test_support::CaseName());

class AppFactsTest : public ::testing::Test {
 protected:
  engine::AppFacts facts{"/data/plunkfield", Fake({{"LANG", "de_CH.UTF-8"}})};
};

TEST_F(AppFactsTest, ReportsWhatItWasGiven) {
  EXPECT_EQ(facts.PersistentDataPath(), std::filesystem::path("/data/plunkfield"));
  EXPECT_EQ(facts.SystemLanguage(), "German");
  EXPECT_EQ(facts.SystemLanguageCode(), "de");
  EXPECT_EQ(facts.Version(), wire::kBuildVersion);
  // The match covers the whole text, so a version with a suffix after the third number would fail.
  EXPECT_TRUE(std::regex_match(facts.Version(), std::regex(R"(\d+\.\d+\.\d+)"))) << facts.Version();
}

// Quit only raises a flag that can be read back, and asking twice leaves it raised.
TEST_F(AppFactsTest, QuitIsARequestTheLoopReads) {
  EXPECT_FALSE(facts.QuitRequested());
  facts.Quit();
  facts.Quit();
  EXPECT_TRUE(facts.QuitRequested());
}

// Six notifications make three events: the first false equals the starting state, and the repeated
// true and false change nothing.
TEST_F(AppFactsTest, PauseIsRaisedOnlyOnAChange) {
  std::vector<bool> raised;
  facts.OnPause.Add([&](bool paused) {
    raised.push_back(paused);
    EXPECT_EQ(facts.IsPaused(), paused) << "the state is set before handlers run";
  });
  for (const bool paused : {false, true, true, false, false, true}) facts.NotifyPause(paused);
  EXPECT_THAT(raised, ElementsAre(true, false, true));
  EXPECT_TRUE(facts.IsPaused());
}

TEST_F(AppFactsTest, NeverSleepIsRememberedUntilVideoIsUpThenApplied) {
  // The last argument 0 keeps a driver the environment already names; otherwise the dummy driver
  // lets the test run without a display.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // Something earlier in the process may have started video, and then the check below could not
  // tell who did.
  const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  facts.SetNeverSleep(true);
  EXPECT_TRUE(facts.NeverSleep());
  if (!videoWasUp) {
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "asking does not start video";
  }

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  // SDL turns the screen saver off by default when video starts, so it is turned on first;
  // otherwise the next check would pass even if ApplyNeverSleep did nothing.
  SDL_EnableScreenSaver();
  facts.ApplyNeverSleep();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  // With video up, SetNeverSleep takes effect at once, without another ApplyNeverSleep.
  facts.SetNeverSleep(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  facts.SetNeverSleep(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  // SDL counts starts of a subsystem, so this undoes only the start made above.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

namespace {

// A scratch folder that is also the working folder while it lives, for relative data folders.
class ResolveDataFolderTest : public ::testing::Test {
 protected:
  // The canonical path has its symbolic links resolved, so it compares equal to paths the code
  // derives from the working folder even where the temporary folder is reached through a link.
  ResolveDataFolderTest()
      : _before(std::filesystem::current_path()), _folder(std::filesystem::canonical(_scratch.Path())) {
    std::filesystem::current_path(_folder);
  }
  // The working folder goes back before the members, the scratch folder among them, are destroyed.
  ~ResolveDataFolderTest() override { std::filesystem::current_path(_before); }
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  // Must stay declared before `_folder`, whose initializer needs the scratch folder to exist.
  test_support::TempFolder _scratch{"data-folder"};
  std::filesystem::path _before;
  std::filesystem::path _folder;
};

struct GivenFolder {
  const char* name;
  const char* given;     // relative to the scratch folder unless it starts with "/"
  const char* resolved;  // relative to the scratch folder
};

// gtest finds this by argument type and prints the case name instead of the bytes of the struct.
void PrintTo(const GivenFolder& folder, std::ostream* out) { *out << folder.name; }

class ResolveGivenDataFolder : public ResolveDataFolderTest, public ::testing::WithParamInterface<GivenFolder> {};

TEST_P(ResolveGivenDataFolder, BecomesAbsoluteAndExists) {
  const std::string given = GetParam().given;
  // The absolute case is joined as text, because `Folder() / "/x"` would drop the scratch folder
  // and give "/x".
  const std::filesystem::path folder =
      engine::ResolveDataFolder(given.starts_with('/') ? Folder().string() + given : given, Fake({}));
  EXPECT_EQ(folder, Folder() / GetParam().resolved);
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Dots are resolved away: "./a/../b/./data" becomes "b/data", although the test makes no folder
// "a". The marks #, ? and % stay ordinary characters of a name.
INSTANTIATE_TEST_SUITE_P(
    DataFolders, ResolveGivenDataFolder,
    ::testing::Values(GivenFolder{"Relative", "data", "data"},
                      GivenFolder{"RelativeWithMarks", "my #1 data?50% done", "my #1 data?50% done"},
                      GivenFolder{"RelativeWithDots", "./a/../b/./data", "b/data"},
                      GivenFolder{"AbsoluteWithDots", "/x/../data/.", "data"},
                      GivenFolder{"TrailingSlash", "data/", "data"}),
    test_support::CaseName());

// HOME is relative here, so the default folder lands inside the scratch folder and the test leaves
// the real home alone.
TEST_F(ResolveDataFolderTest, WithoutAFolderGivenTheDefaultIsMade) {
  const auto folder = engine::ResolveDataFolder(std::nullopt, Fake({{"HOME", "home"}}));
  EXPECT_EQ(folder, Folder() / "home" / ".local" / "share" / "plunkfield");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ResolveDataFolderTest, AFileInTheWayIsRefusedNamingTheFolder) {
  // The temporary stream closes at the end of the statement, so the file is in place before the
  // call.
  std::ofstream("taken") << "a file where the folder should be";
  try {
    engine::ResolveDataFolder(std::filesystem::path("taken"), Fake({}));
    ADD_FAILURE() << "a file accepted as the data folder";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("cannot make the data folder taken"));
  }
}

}  // namespace
