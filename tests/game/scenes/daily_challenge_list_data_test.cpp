/*
 * Runs the daily challenge reader over the shipped list and over short TOML texts, checking either
 * the challenges it returns or the message it refuses with. Bad input has to end in a
 * SceneDataError, whose text starts with the file and, for a wrong value, the path of the key,
 * such as challenges[1].target. Most bad texts are the one good entry with a single piece swapped,
 * so nothing else in them can cause the error.
 */
#include "game/scenes/data/daily_challenge_list_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "wire/build_info.h"
#include "game/scenes/data/data_table.h"
#include "game/scenes/data/scene_data_error.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The name given to texts parsed from memory; the expected messages begin with it.
constexpr const char* kFile = "challenges.toml";

// Other tests depend on its exact form: Entry searches it for literal pieces, and the syntax error
// test counts its five lines and needs the line break at the end.
constexpr const char* kGoodEntry = R"([[challenges]]
description = "Score 10 goals"
type = "Goal"
target = 10
coin_get = 50
)";

std::filesystem::path ShippedFile() { return std::filesystem::path(wire::kSourceDir) / "data" / "daily_challenges.toml"; }

// Text that is accepted gives "(no error)", so a missing refusal shows up as a readable mismatch.
// An exception of another type is not caught and fails the test by itself.
std::string ErrorOf(const std::string& text) {
  try {
    ReadDailyChallenges(DataFile::Parse(text, kFile).Root());
  } catch (const SceneDataError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(DailyChallengeListDataTest, ShippedListHasOneChallengeOfEachKindWithACoinReward) {
  const std::vector<DailyChallenge> challenges = ReadDailyChallenges(DataFile::Load(ShippedFile()).Root());
  // The size is asserted first because challenges[0] is read below. Together with four distinct
  // kinds in the set, which drops duplicates, it proves that no kind appears twice.
  ASSERT_EQ(challenges.size(), 4u);
  std::set<DailyChallengeType> kinds;
  for (const DailyChallenge& challenge : challenges) {
    kinds.insert(challenge.ChallengeType());
    EXPECT_FALSE(challenge.Description.empty());
    EXPECT_GE(challenge.Target, 1);
    // Stricter than the reader, which accepts a reward of 0 as the next test shows: the shipped
    // challenges must all pay something.
    EXPECT_GT(challenge.CoinGet, 0);
  }
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_EQ(challenges[0].Description, "Log in today");
  EXPECT_EQ(challenges[0].ChallengeType(), DailyChallengeType::Login);
  EXPECT_EQ(challenges[0].Target, 1);
  EXPECT_EQ(challenges[0].CoinGet, 20);
}

TEST(DailyChallengeListDataTest, ReadsEveryFieldInFileOrder) {
  const std::vector<DailyChallenge> challenges = ReadDailyChallenges(DataFile::Parse(std::string(kGoodEntry) + R"(
[[challenges]]
description = "Play 5 games"
type = "PlayCount"
target = 5
coin_get = 0
)", kFile).Root());
  ASSERT_EQ(challenges.size(), 2u);
  EXPECT_EQ(challenges[0].Description, "Score 10 goals");
  EXPECT_EQ(challenges[0].ChallengeType(), DailyChallengeType::Goal);
  EXPECT_EQ(challenges[0].Target, 10);
  EXPECT_EQ(challenges[0].CoinGet, 50);
  EXPECT_EQ(challenges[1].ChallengeType(), DailyChallengeType::PlayCount);
  // Zero is the lowest reward allowed, while NegativeReward below covers the first value under it.
  EXPECT_EQ(challenges[1].CoinGet, 0);
}

struct BadCase {
  const char* name;
  std::string text;
  const char* message;  // after "challenges.toml: "
};

class DailyChallengeListDataBadTest : public ::testing::TestWithParam<BadCase> {};

// Swaps the first match only, so the piece must be long enough to be unique: "10" alone would hit
// "Score 10 goals" before the target. A piece that is not in the entry makes replace throw
// std::out_of_range, since find then returns npos.
std::string Entry(const std::string& find, const std::string& replace) {
  std::string text = kGoodEntry;
  text.replace(text.find(find), find.size(), replace);
  return text;
}

// Only the start of the message is compared, so a case may give a shortened one, as SecondEntryBad
// does by leaving out the range.
TEST_P(DailyChallengeListDataBadTest, NamesTheFileAndTheKey) {
  EXPECT_THAT(ErrorOf(GetParam().text), StartsWith(std::string(kFile) + ": " + GetParam().message));
}

// Some cases fix choices that are easy to change by accident. Type names are case sensitive, so
// "goal" is refused. A misspelt key is reported as the missing coin_get and not as the unknown
// coinget, so required keys win over unknown ones. Indexes count from 0, which makes the second
// entry challenges[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyChallengeListDataBadTest,
    ::testing::Values(
        BadCase{"NoList", "", "'challenges' is missing"},
        BadCase{"EmptyList", "challenges = []", "'challenges' must be an array of 1 to 16 tables"},
        BadCase{"ListOfTexts", "challenges = [\"Goal\"]", "'challenges[0]' must be a table"},
        BadCase{"UnknownTopKey", std::string("version = 1\n") + kGoodEntry, "'version' is not a known key"},
        BadCase{"MissingDescription", Entry("description = \"Score 10 goals\"\n", ""),
                "'challenges[0].description' is missing"},
        BadCase{"EmptyDescription", Entry("\"Score 10 goals\"", "\"\""),
                "'challenges[0].description' must be a non-empty text"},
        BadCase{"UnknownType", Entry("\"Goal\"", "\"goal\""),
                "'challenges[0].type' must be one of Login, PlayCount, PlayTimes, Goal"},
        BadCase{"TypeAsNumber", Entry("\"Goal\"", "3"), "'challenges[0].type' must be a non-empty text"},
        BadCase{"ZeroTarget", Entry("target = 10", "target = 0"),
                "'challenges[0].target' must be an integer from 1 to 1000000"},
        BadCase{"FractionalTarget", Entry("target = 10", "target = 10.5"),
                "'challenges[0].target' must be an integer from 1 to 1000000"},
        BadCase{"TargetAsText", Entry("target = 10", "target = \"10\""),
                "'challenges[0].target' must be an integer from 1 to 1000000"},
        BadCase{"NegativeReward", Entry("coin_get = 50", "coin_get = -1"),
                "'challenges[0].coin_get' must be an integer from 0 to 1000000"},
        BadCase{"MissingReward", Entry("coin_get = 50\n", ""), "'challenges[0].coin_get' is missing"},
        BadCase{"MisspeltKey", Entry("coin_get", "coinget"), "'challenges[0].coin_get' is missing"},
        BadCase{"UnknownKey", Entry("coin_get = 50\n", "coin_get = 50\nbonus = 5\n"),
                "'challenges[0].bonus' is not a known key"},
        BadCase{"SecondEntryBad", std::string(kGoodEntry) + Entry("target = 10", "target = -2"),
                "'challenges[1].target' must be an integer"}),
    test_support::CaseName());

TEST(DailyChallengeListDataTest, SyntaxErrorNamesFileLineAndColumn) {
  EXPECT_THAT(ErrorOf(std::string(kGoodEntry) + "target = = 3\n"), StartsWith(std::string(kFile) + ":6:"));
}

TEST(DailyChallengeListDataTest, MissingFileAndFolderAreNamed) {
  const test_support::TempFolder temp("daily-data");
  const std::filesystem::path& folder = temp.Path();
  // Like ErrorOf, but goes through Load, so that failures to open the path are covered as well as
  // those in the text.
  const auto messageOf = [](const std::filesystem::path& file) -> std::string {
    try {
      ReadDailyChallenges(DataFile::Load(file).Root());
    } catch (const SceneDataError& error) {
      return error.what();
    }
    return "(no error)";
  };
  EXPECT_EQ(messageOf(folder / "absent.toml"), (folder / "absent.toml").string() + ": cannot be opened");
  // A folder does exist, so it gets a message of its own instead of the one for a file that cannot
  // be opened.
  EXPECT_EQ(messageOf(folder), folder.string() + ": is a folder, not a data file");
}

}  // namespace
}  // namespace game
