/*
 * Checks typed settings that start from defaults and are overridden by TOML text and environment
 * variables. The fixture defines a small set of keys; the tests load files through Write and
 * collect error messages through ErrorOf. Environment values win over file values whichever is
 * loaded first. A load that fails must leave the settings exactly as they were, and secret values
 * must not show up in messages or descriptions. The end of the file covers mistakes in calling
 * code and the place of the default settings file.
 */
#include "engine/app/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"
#include "support/test_name.h"

namespace engine {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class SettingsTest : public ::testing::Test {
 protected:
  // The C++ type of the default sets the type of the key, hence int64_t{90} and std::string
  // instead of plain literals. The trailing true on the pass phrase marks it as secret. A key's
  // variable is its name in capitals with dots as underscores, after PLUNKFIELD_.
  SettingsTest() {
    settings.Define("security.xor_key", int64_t{90}, "XOR key");
    settings.Define("security.pass_phrase", std::string("hunter2"), "Pass phrase", true);
    settings.Define("audio.enabled", true, "Play sounds");
    settings.Define("audio.volume", 0.5, "Volume from 0 to 1");
    settings.Define("net.time.server", std::string("localhost"), "Time server host");
    settings.Define("net.time.port", int64_t{80}, "Time server port");
  }

  // Each call overwrites the same file, so a text must be loaded before the next one is written.
  // The temporary stream closes at the end of its statement, which puts the text on disk before
  // the path is returned.
  std::filesystem::path Write(const std::string& text) {
    const auto file = _folder / "config.toml";
    std::ofstream(file) << text;
    return file;
  }

  // The message of the SettingsError that `load` throws, or "" when it throws none.
  template <typename Load>
  static std::string ErrorOf(Load load) {
    // Only SettingsError is caught; an exception of another type escapes and fails the test.
    try {
      load();
    } catch (const SettingsError& error) {
      return error.what();
    }
    return "";
  }

  Settings settings;

 private:
  test_support::TempFolder _folder{"settings"};
};

TEST_F(SettingsTest, DefaultsHoldUntilSomethingOverridesThem) {
  EXPECT_EQ(settings.GetInt("security.xor_key"), 90);
  EXPECT_EQ(settings.GetString("security.pass_phrase"), "hunter2");
  EXPECT_TRUE(settings.GetBool("audio.enabled"));
  EXPECT_DOUBLE_EQ(settings.GetDouble("audio.volume"), 0.5);
}

// Sets values in three spellings: a dotted key, a table and a nested table. The dotted key must
// come first, because in TOML a key after [security] would belong to that table. The port is not
// mentioned and keeps its default of 80, although its neighbour in net.time changes.
TEST_F(SettingsTest, FileOverridesTablesNestedTablesAndDottedKeysAlike) {
  settings.LoadFile(Write(
      "audio.enabled = false\n"
      "[security]\nxor_key = 17\n"
      "[net.time]\nserver = \"time.example\"\n"));
  EXPECT_FALSE(settings.GetBool("audio.enabled"));
  EXPECT_EQ(settings.GetInt("security.xor_key"), 17);
  EXPECT_EQ(settings.GetString("net.time.server"), "time.example");
  EXPECT_EQ(settings.GetInt("net.time.port"), 80);
  EXPECT_DOUBLE_EQ(settings.GetDouble("audio.volume"), 0.5);
}

// A whole number widens to 3.0 for a number key. The other way is closed: 5.0 is refused for an
// integer key.
TEST_F(SettingsTest, IntegerIsAcceptedForANumberKey) {
  settings.LoadFile(Write("audio.volume = 3\n"));
  EXPECT_DOUBLE_EQ(settings.GetDouble("audio.volume"), 3.0);
}

// The second file replaces only the key it names, so `audio.enabled` keeps the false from the
// first.
TEST_F(SettingsTest, LaterFileOverridesEarlierKeyByKey) {
  settings.LoadFile(Write("security.xor_key = 1\naudio.enabled = false\n"));
  settings.LoadFile(Write("security.xor_key = 2\n"));
  EXPECT_EQ(settings.GetInt("security.xor_key"), 2);
  EXPECT_FALSE(settings.GetBool("audio.enabled"));
}

// The file comes second, yet its 17 loses to the 33 from the environment. Its port of 8080 does
// take hold, because no variable had set the port.
TEST_F(SettingsTest, EnvironmentWinsOverFileInEitherLoadOrder) {
  settings.LoadEnvironment({{"PLUNKFIELD_SECURITY_XOR_KEY", "33"}, {"PLUNKFIELD_NET_TIME_SERVER", "env.host"}});
  settings.LoadFile(Write("security.xor_key = 17\nnet.time.port = 8080\n"));
  EXPECT_EQ(settings.GetInt("security.xor_key"), 33);
  EXPECT_EQ(settings.GetString("net.time.server"), "env.host");
  EXPECT_EQ(settings.GetInt("net.time.port"), 8080);

  // A variable loaded after the file replaces the file's 8080, which covers the other order.
  settings.LoadEnvironment({{"PLUNKFIELD_NET_TIME_PORT", "9000"}});
  EXPECT_EQ(settings.GetInt("net.time.port"), 9000);
}

// An empty variable is a real value for a string key and replaces the default pass phrase; for an
// integer key it is an error.
TEST_F(SettingsTest, EnvironmentTextIsReadByTheKeysType) {
  settings.LoadEnvironment({{"PLUNKFIELD_AUDIO_ENABLED", "false"},
                            {"PLUNKFIELD_AUDIO_VOLUME", "0.25"},
                            {"PLUNKFIELD_SECURITY_XOR_KEY", "-7"},
                            {"PLUNKFIELD_SECURITY_PASS_PHRASE", ""}});
  EXPECT_FALSE(settings.GetBool("audio.enabled"));
  EXPECT_DOUBLE_EQ(settings.GetDouble("audio.volume"), 0.25);
  EXPECT_EQ(settings.GetInt("security.xor_key"), -7);
  EXPECT_EQ(settings.GetString("security.pass_phrase"), "");
}

TEST_F(SettingsTest, EnvironmentBlockIgnoresForeignVariables) {
  // The strings own the bytes that `block` points to and must outlive it. The array has the form
  // of a process environment: NAME=value entries ended by a null pointer.
  std::string key = "PLUNKFIELD_SECURITY_XOR_KEY=44";
  std::string foreign = "PLUNKFIELD_LAUNCHER_THEME=dark";
  std::string unrelated = "PATH=/usr/bin";
  std::string noEquals = "PLUNKFIELD_AUDIO_ENABLED";
  char* block[] = {key.data(), foreign.data(), unrelated.data(), noEquals.data(), nullptr};
  settings.LoadEnvironment(block);
  // Only the first entry counts. A variable with the right prefix but no matching key is passed
  // over without an error, unlike an unknown key in a file, and an entry without "=" leaves
  // `audio.enabled` at true.
  EXPECT_EQ(settings.GetInt("security.xor_key"), 44);
  EXPECT_TRUE(settings.GetBool("audio.enabled"));
}

struct BadEnvironmentCase {
  const char* name;
  const char* variable;
  const char* text;
};

class SettingsBadEnvironment : public SettingsTest, public ::testing::WithParamInterface<BadEnvironmentCase> {};

// A valid port travels with the bad variable. If values were stored as they are read, 1234 could
// stay behind after the error, so the test wants all of them checked before one is stored.
TEST_P(SettingsBadEnvironment, ThrowsNamingTheVariableAndChangesNothing) {
  const auto& c = GetParam();
  const Settings before = settings;
  const std::string message = ErrorOf([&] {
    settings.LoadEnvironment({{"PLUNKFIELD_NET_TIME_PORT", "1234"}, {c.variable, c.text}});
  });
  EXPECT_THAT(message, HasSubstr(c.variable));
  EXPECT_EQ(settings.GetInt("net.time.port"), 80);
  // Compares the complete settings, which also catches a change in a key the test does not name.
  EXPECT_TRUE(settings == before);
}

// Booleans are "true" or "false" in lower case only. Numbers must use up the whole text, so "12a"
// and "0.5 " with its trailing space are refused. Twenty nines are far above the largest int64_t,
// about 9.2e18.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadEnvironment,
    ::testing::Values(BadEnvironmentCase{"BooleanAsYes", "PLUNKFIELD_AUDIO_ENABLED", "yes"},
                      BadEnvironmentCase{"BooleanInCapitals", "PLUNKFIELD_AUDIO_ENABLED", "TRUE"},
                      BadEnvironmentCase{"IntegerWithALetter", "PLUNKFIELD_SECURITY_XOR_KEY", "12a"},
                      BadEnvironmentCase{"IntegerWithAFraction", "PLUNKFIELD_SECURITY_XOR_KEY", "1.5"},
                      BadEnvironmentCase{"IntegerTooLarge", "PLUNKFIELD_SECURITY_XOR_KEY", "99999999999999999999"},
                      BadEnvironmentCase{"IntegerEmpty", "PLUNKFIELD_SECURITY_XOR_KEY", ""},
                      BadEnvironmentCase{"NumberAsAWord", "PLUNKFIELD_AUDIO_VOLUME", "half"},
                      BadEnvironmentCase{"NumberWithATrailingSpace", "PLUNKFIELD_AUDIO_VOLUME", "0.5 "}),
    test_support::CaseName());

// The bad value for the PIN may not be quoted back, although the variable is named. The
// description must hide the secret defaults too, both the text and the number.
TEST_F(SettingsTest, SecretValuesStayOutOfMessagesAndDescriptions) {
  settings.Define("account.pin", int64_t{1234}, "PIN", true);
  const std::string message = ErrorOf([&] { settings.LoadEnvironment({{"PLUNKFIELD_ACCOUNT_PIN", "s3cr3t"}}); });
  EXPECT_THAT(message, AllOf(HasSubstr("PLUNKFIELD_ACCOUNT_PIN"), Not(HasSubstr("s3cr3t"))));

  const std::string description = settings.Describe();
  EXPECT_THAT(description, AllOf(Not(HasSubstr("hunter2")), Not(HasSubstr("1234"))));
  EXPECT_THAT(description, HasSubstr("security.pass_phrase (string, default (secret), PLUNKFIELD_SECURITY_PASS_PHRASE)"));
}

// The variable is listed beside each key, so a user can find its name here. String defaults stand
// in quotes, and the description follows on an indented line of its own.
TEST_F(SettingsTest, DescribeListsKeysTypesDefaultsAndVariables) {
  const std::string description = settings.Describe();
  EXPECT_THAT(description, HasSubstr("audio.enabled (boolean, default true, PLUNKFIELD_AUDIO_ENABLED)\n    Play sounds\n"));
  EXPECT_THAT(description, HasSubstr("audio.volume (number, default 0.5, PLUNKFIELD_AUDIO_VOLUME)"));
  EXPECT_THAT(description, HasSubstr("security.xor_key (integer, default 90, PLUNKFIELD_SECURITY_XOR_KEY)"));
  EXPECT_THAT(description, HasSubstr("net.time.server (string, default \"localhost\", PLUNKFIELD_NET_TIME_SERVER)"));
}

struct BadFileCase {
  const char* name;
  const char* toml;
  const char* message;  // expected after "<file>: "
};

class SettingsBadFile : public SettingsTest, public ::testing::WithParamInterface<BadFileCase> {};

// The valid port line goes before the case's text, because some cases open a table and would
// otherwise swallow it. It must not take effect, so the port stays at 80.
TEST_P(SettingsBadFile, ThrowsNamingFileAndKeyAndChangesNothing) {
  const auto& c = GetParam();
  const auto file = Write(std::string("net.time.port = 1234\n") + c.toml);
  const Settings before = settings;
  EXPECT_EQ(ErrorOf([&] { settings.LoadFile(file); }), file.string() + ": " + c.message);
  EXPECT_EQ(settings.GetInt("net.time.port"), 80);
  EXPECT_TRUE(settings == before);
}

// An unknown table is refused even when it is empty, as [video] is. Types are not converted on the
// way in: 5.0 is no integer although it is whole, and 1 is no boolean.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadFile,
    ::testing::Values(
        BadFileCase{"UnknownKeyInTable", "[security]\nxor = 5\n", "unknown setting 'security.xor'"},
        BadFileCase{"UnknownDottedKey", "security.xor = 5\n", "unknown setting 'security.xor'"},
        BadFileCase{"UnknownTable", "[video]\n", "unknown setting 'video'"},
        BadFileCase{"UnknownTopLevel", "volume = 1\n", "unknown setting 'volume'"},
        BadFileCase{"TableWhereValueExpected", "[security.xor_key]\n", "'security.xor_key' must be an integer"},
        BadFileCase{"StringForInteger", "security.xor_key = \"5\"\n", "'security.xor_key' must be an integer"},
        BadFileCase{"FractionForInteger", "security.xor_key = 5.0\n", "'security.xor_key' must be an integer"},
        BadFileCase{"IntegerForBoolean", "audio.enabled = 1\n", "'audio.enabled' must be a boolean"},
        BadFileCase{"StringForNumber", "audio.volume = \"loud\"\n", "'audio.volume' must be a number"},
        BadFileCase{"ArrayForString", "net.time.server = [\"a\"]\n", "'net.time.server' must be a string"}),
    test_support::CaseName());

// The second argument takes the place of the file path at the start of error messages.
TEST_F(SettingsTest, TextIsReadAsTheSourceItIsNamedAfter) {
  settings.LoadText("net.time.port = 8080\n", "inline.toml");
  EXPECT_EQ(settings.GetInt("net.time.port"), 8080);
  EXPECT_EQ(ErrorOf([&] { settings.LoadText("audio.enabled = 1\n", "inline.toml"); }),
            "inline.toml: 'audio.enabled' must be a boolean");
}

TEST_F(SettingsTest, SyntaxErrorNamesFileLineAndColumn) {
  const auto file = Write("audio.enabled = true\nsecurity.xor_key = = 3\n");
  EXPECT_THAT(ErrorOf([&] { settings.LoadFile(file); }), HasSubstr(file.string() + ":2:"));
}

// The parser's words quote what it choked on; on a secret's line they would show the secret.
struct SecretSyntaxCase {
  const char* name;
  const char* toml;
  const char* key;     // the setting or table the message names
  const char* secret;  // a part of the value that must not show
};

void PrintTo(const SecretSyntaxCase& c, std::ostream* out) { *out << c.name; }

// Adds a secret integer to the fixture's secret string, so that numbers too large to read can be
// tried as well.
class SettingsSecretSyntax : public SettingsTest, public ::testing::WithParamInterface<SecretSyntaxCase> {
 protected:
  SettingsSecretSyntax() { settings.Define("account.pin", int64_t{1234}, "PIN", true); }
};

// The message must still help: it gives the file, the key and a note that the text is not shown,
// with no trace of the value itself.
TEST_P(SettingsSecretSyntax, NamesTheKeyButNotTheValue) {
  const auto& c = GetParam();
  const auto file = Write(std::string("audio.enabled = true\n") + c.toml);
  const std::string message = ErrorOf([&] { settings.LoadFile(file); });
  EXPECT_THAT(message, AllOf(HasSubstr(file.string() + ":"), HasSubstr("'" + std::string(c.key) + "'"),
                             HasSubstr("not shown"), Not(HasSubstr(c.secret))));
}

// \q is not an escape TOML knows, and the long numbers do not fit 64 bits, so the parser stops
// inside the secret value. The key must be found through comments, quoted parts with blanks around
// the dot, and a string that began on an earlier line. Inside an inline table the message names
// only the outer key, `security`.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSecretSyntax,
    ::testing::Values(
        SecretSyntaxCase{"BadEscapeInDottedKey", "security.pass_phrase = \"hun\\qter2\"\n", "security.pass_phrase",
                         "\\q"},
        SecretSyntaxCase{"HugeNumberInTable", "[account]\npin = 99999999999999999999\n", "account.pin",
                         "99999999999999999999"},
        SecretSyntaxCase{"HugeHexNumberAfterComment", "[account] # keep safe\n# the pin\npin = 0x1FFFFFFFFFFFFFFFFFFFF\n",
                         "account.pin", "1FFFFFFFFFFFFFFFFFFFF"},
        SecretSyntaxCase{"QuotedKeyParts", "\"security\" . 'pass_phrase' = \"x\\qy\"\n", "security.pass_phrase",
                         "\\q"},
        SecretSyntaxCase{"InsideAnInlineTable", "security = { pass_phrase = \"a\\qb\" }\n", "security", "\\q"},
        SecretSyntaxCase{"OnTheSecondLineOfAMultiLineString", "security.pass_phrase = \"\"\"\nab\\qc\"\"\"\n",
                         "security.pass_phrase", "\\q"}),
    test_support::CaseName());

// The counterpart to the secret cases: for an ordinary key the parser's message stays whole, value
// included.
TEST_F(SettingsTest, SyntaxErrorOfAnOrdinaryKeyKeepsTheParsersWords) {
  const auto file = Write("net.time.port = 99999999999999999999\n");
  EXPECT_THAT(ErrorOf([&] { settings.LoadFile(file); }),
              AllOf(HasSubstr(file.string() + ":1:"), HasSubstr("'99999999999999999999' is not representable")));
}

TEST_F(SettingsTest, MissingFileIsNamed) {
  // Write is called only to learn the scratch folder; absent.toml itself is never made.
  const auto file = Write("").parent_path() / "absent.toml";
  EXPECT_EQ(ErrorOf([&] { settings.LoadFile(file); }), file.string() + ": settings file not found");
}

// These are mistakes in the calling code, so they throw logic_error and not the SettingsError used
// for bad input. Getters do not convert: GetInt refuses a number key.
TEST_F(SettingsTest, UndefinedKeyOrWrongGetterIsAProgrammingError) {
  EXPECT_THROW(settings.GetInt("security.xor"), std::logic_error);
  EXPECT_THROW(settings.GetString("security.xor_key"), std::logic_error);
  EXPECT_THROW(settings.GetInt("audio.volume"), std::logic_error);
  EXPECT_THROW(settings.GetDouble("audio.enabled"), std::logic_error);
}

// In order: no dot, capitals, an empty part, a key already defined, a key below an existing value,
// and a key that is already a table of others. The results depend on the keys the fixture defined.
TEST_F(SettingsTest, DefineRejectsKeysThatCannotWork) {
  EXPECT_THROW(settings.Define("volume", 1.0, ""), std::logic_error);
  EXPECT_THROW(settings.Define("Audio.Volume", 1.0, ""), std::logic_error);
  EXPECT_THROW(settings.Define("audio..volume", 1.0, ""), std::logic_error);
  EXPECT_THROW(settings.Define("audio.volume", 1.0, ""), std::logic_error);
  EXPECT_THROW(settings.Define("audio.enabled.left", true, ""), std::logic_error);
  EXPECT_THROW(settings.Define("net.time", true, ""), std::logic_error);
  // Both would be PLUNKFIELD_NET_TIME_PORT.
  EXPECT_THROW(settings.Define("net_time.port", int64_t{1}, ""), std::logic_error);
}

struct DefaultFileCase {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* expected;
};

class DefaultSettingsFileTest : public ::testing::TestWithParam<DefaultFileCase> {};

TEST_P(DefaultSettingsFileTest, FollowsTheXdgRules) {
  EXPECT_EQ(DefaultSettingsFile(GetParam().environment), std::filesystem::path(GetParam().expected));
}

// An empty or relative XDG_CONFIG_HOME counts as not set, and the path falls back to .config under
// HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultSettingsFileTest,
    ::testing::Values(
        DefaultFileCase{"XdgSet", {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}}, "/cfg/plunkfield/config.toml"},
        DefaultFileCase{"XdgEmpty", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}},
                        "/home/p/.config/plunkfield/config.toml"},
        DefaultFileCase{"XdgRelative", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/p"}},
                        "/home/p/.config/plunkfield/config.toml"},
        DefaultFileCase{"HomeOnly", {{"HOME", "/home/p"}}, "/home/p/.config/plunkfield/config.toml"}),
    test_support::CaseName());

// With nothing to build a path from, the call throws instead of returning a relative or empty
// path.
TEST(DefaultSettingsFileErrors, NeitherVariableSet) {
  EXPECT_THROW(DefaultSettingsFile({}), SettingsError);
}

}  // namespace
}  // namespace engine
