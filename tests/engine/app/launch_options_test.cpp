/*
 * Runs command lines through the launch option parser and checks both outcomes: a refusal with a
 * nonzero exit code and a message, or a filled set of options. Parse builds the argument array and
 * keeps what the parser writes to its error stream. One table holds refused lines, another holds
 * numbers that must arrive unchanged, and the last test covers paths and absent options.
 */
#include "engine/app/launch_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "support/test_name.h"

namespace {

using ::testing::HasSubstr;

// `result` holds either the options or the exit; `errors` also explains the failure when a line
// that should pass is refused.
struct Parsed {
  std::variant<engine::LaunchOptions, engine::LaunchExit> result;
  std::string errors;
};

Parsed Parse(std::vector<std::string> arguments) {
  // The program name takes index 0, as in a real argv. It has to go in before the pointers are
  // collected, since inserting moves the strings and would leave the pointers dangling.
  arguments.insert(arguments.begin(), "plunkfield");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  Parsed parsed{engine::ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), "", out, err), ""};
  parsed.errors = err.str();
  return parsed;
}

struct RefusedLine {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const RefusedLine& line, std::ostream* out) { *out << line.name; }

class RefusedCommandLineTest : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedCommandLineTest, StopsWithAMessageNamingTheOption) {
  const Parsed parsed = Parse(GetParam().arguments);
  // get_if gives null when the line was accepted, so the assertion must stop the test before the
  // exit code is read.
  const auto* exit = std::get_if<engine::LaunchExit>(&parsed.result);
  ASSERT_NE(exit, nullptr) << "accepted";
  EXPECT_NE(exit->code, 0);
  EXPECT_THAT(parsed.errors, HasSubstr(GetParam().message));
}

// The seed's upper bound is 2^64 - 1, the largest uint64_t.
constexpr const char* kSeedRule = "--seed: must be a whole number from 0 to 18446744073709551615 in decimal digits";
constexpr const char* kFramesRule = "--frames: must be a whole number from 1 to 1000000000000 in decimal digits";

// Both limits are tried one step too far: 18446744073709551616 is 2^64, and 1000000000001 is one
// frame too many. "--seed -1" must complain about the seed's value, so "-1" is read as that value
// and not as an option of its own. Signs, exponents, fractions and hexadecimal are refused because
// only decimal digits count.
INSTANTIATE_TEST_SUITE_P(
    LaunchOptions, RefusedCommandLineTest,
    ::testing::Values(
        RefusedLine{"NegativeSeed", {"--seed", "-1"}, kSeedRule},
        RefusedLine{"NegativeSeedAfterEquals", {"--seed=-1"}, kSeedRule},
        RefusedLine{"SeedWithExponent", {"--seed", "1e23"}, kSeedRule},
        RefusedLine{"SeedAsPower", {"--seed", "2^64"}, kSeedRule},
        RefusedLine{"SeedOfTwoToThe64", {"--seed", "18446744073709551616"}, kSeedRule},
        RefusedLine{"SeedWithPlusSign", {"--seed", "+5"}, kSeedRule},
        RefusedLine{"SeedInHexadecimal", {"--seed", "0x10"}, kSeedRule},
        RefusedLine{"SeedWithFraction", {"--seed", "1.5"}, kSeedRule},
        RefusedLine{"EmptySeed", {"--seed", ""}, kSeedRule},
        RefusedLine{"FramesAsPower", {"--frames", "2^63"}, kFramesRule},
        RefusedLine{"FramesOfTwoToThe63", {"--frames", "9223372036854775808"}, kFramesRule},
        RefusedLine{"FramesPastTheLimit", {"--frames", "1000000000001"}, kFramesRule},
        RefusedLine{"ZeroFrames", {"--frames", "0"}, kFramesRule},
        RefusedLine{"NegativeFrames", {"--frames", "-5"}, kFramesRule},
        RefusedLine{"FramesWithExponent", {"--frames", "1e3"}, kFramesRule},
        RefusedLine{"EmptyDataDir", {"--data-dir", ""}, "--data-dir: must not be empty"},
        RefusedLine{"EmptyDataDirAfterEquals", {"--data-dir="}, "--data-dir: "},
        RefusedLine{"EmptyConfig", {"--config", ""}, "--config: must not be empty"},
        RefusedLine{"EmptyScript", {"--script", ""}, "--script: must not be empty"},
        RefusedLine{"EmptyShots", {"--shots", ""}, "--shots: must not be empty"}),
    test_support::CaseName());

struct AcceptedNumbers {
  const char* name;
  const char* seed;
  const char* frames;
  uint64_t expectedSeed;
  int64_t expectedFrames;
};

void PrintTo(const AcceptedNumbers& numbers, std::ostream* out) { *out << numbers.name; }

class AcceptedNumbersTest : public ::testing::TestWithParam<AcceptedNumbers> {};

TEST_P(AcceptedNumbersTest, ComeThroughExactly) {
  const Parsed parsed = Parse({"--seed", GetParam().seed, "--frames", GetParam().frames});
  const auto* options = std::get_if<engine::LaunchOptions>(&parsed.result);
  ASSERT_NE(options, nullptr) << parsed.errors;
  EXPECT_TRUE(options->seedGiven);
  EXPECT_EQ(options->seed, GetParam().expectedSeed);
  EXPECT_EQ(options->frames, GetParam().expectedFrames);
}

// "0600" must give 600; read as octal it would be 384. The largest seed shows that the number does
// not pass through a double, which would round 2^64 - 1 up to 2^64.
INSTANTIATE_TEST_SUITE_P(
    LaunchOptions, AcceptedNumbersTest,
    ::testing::Values(AcceptedNumbers{"Smallest", "0", "1", 0, 1},
                      AcceptedNumbers{"Everyday", "42", "600", 42, 600},
                      AcceptedNumbers{"LeadingZeros", "007", "0600", 7, 600},
                      AcceptedNumbers{"Largest", "18446744073709551615", "1000000000000", UINT64_MAX,
                                      engine::kMaxFrames}),
    test_support::CaseName());

// A seed of 0 is valid, so `seedGiven` and not the value tells whether one was given. The space
// and the "#" must come through untouched.
TEST(LaunchOptionsTest, FoldersAndFilesAreKeptAsGivenAndAbsentOnesStayUnset) {
  const Parsed given = Parse({"--data-dir", "some dir", "--shots", "shots#1"});
  // std::get throws if the line was refused, which fails the test.
  const auto& options = std::get<engine::LaunchOptions>(given.result);
  EXPECT_EQ(options.dataDir, std::filesystem::path("some dir"));
  EXPECT_EQ(options.shotsDir, std::filesystem::path("shots#1"));
  EXPECT_FALSE(options.configFile);
  EXPECT_FALSE(options.script);
  EXPECT_FALSE(options.seedGiven);
  EXPECT_FALSE(options.frames);
}

}  // namespace
