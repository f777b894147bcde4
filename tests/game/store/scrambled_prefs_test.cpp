/*
 * Exercises the reading and writing of preferences whose keys and values are stored in scrambled
 * form, against a real store file in a temporary folder. Values go in either through
 * ScrambledWrite or, to imitate damage, straight into the store under the scrambled key. Reads
 * then fall into three groups: a key never written gives zero silently, a usable value comes back
 * as it was, and an unusable one gives zero with a single warning. The last kind also leaves a
 * numbered copy of the store file, whose name the warning ends with.
 */
#include "game/store/scrambled_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "game/store/security.h"
#include "game/shared/number_format.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

using ::testing::ElementsAre;

class ScrambledPrefsTest : public ::testing::Test {
 protected:
  ScrambledPrefsTest() { Reopen(); }
  // _folder is declared after store and would otherwise be destroyed first, with the database file
  // still open in it.
  ~ScrambledPrefsTest() override { store.reset(); }  // closed before its folder goes

  void Reopen() {
    // Closes the old store before opening the file again. Assignment alone would call Open first
    // and have two stores on one file for a moment.
    store.reset();
    store = engine::PreferenceStore::Open(_folder / "prefs.db");
  }

  // What the store holds under the stored key of `plainKey`, bypassing the scrambler.
  std::u16string Raw(const std::u16string& plainKey) const {
    // The marker tells a key that does not exist from one that holds an empty string.
    return store->GetString(Security::EncriptMD5(plainKey), u"(absent)");
  }
  void SetRaw(const std::u16string& plainKey, const std::u16string& value) {
    // The key is scrambled but the value is stored exactly as given, which is how the tests plant
    // values that ScrambledWrite would not produce.
    store->SetString(Security::EncriptMD5(plainKey), value);
  }

  // The end of the warning for a value that could not be used: where the store was kept.
  std::string KeptNote() const { return " (the store as it was is kept in " + store->File().string() + ".kept-1)"; }

  std::unique_ptr<engine::PreferenceStore> store;

 private:
  test_support::TempFolder _folder{"scrambled"};
};

TEST_F(ScrambledPrefsTest, NeverWrittenKeysReadAsZeroQuietly) {
  engine::LogCapture log;
  EXPECT_EQ(ScrambledRead(*store, "LastLogin"), "0");
  EXPECT_EQ(ScrambledReadInt(*store, "HighScore"), 0);
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 0.0f);
  EXPECT_TRUE(log.Lines().empty());
  // Reading must not create the key: the zero is only returned, not stored.
  EXPECT_EQ(Raw(u"HighScore"), u"(absent)");
}

TEST_F(ScrambledPrefsTest, WriteStoresTheScrambledValueUnderTheStoredKey) {
  ScrambledWrite(*store, "HighScore", "1234");
  // Comparing with a second EncryptString call works only because the same text under the same
  // constants gives the same result each time.
  EXPECT_EQ(Raw(u"HighScore"), Security::EncryptString(u"1234"));
  EXPECT_EQ(ScrambledReadInt(*store, "HighScore"), 1234);

  ScrambledWrite(*store, "HighScore", "-5");
  EXPECT_EQ(ScrambledReadInt(*store, "HighScore"), -5);
}

TEST_F(ScrambledPrefsTest, ValuesSurviveReopeningTheStore) {
  ScrambledWrite(*store, "LastLogin", "Mon, 02 Jan 2006 15:04:05 GMT");
  ScrambledWrite(*store, "AvatarUnlocked-3", "1");
  Reopen();
  EXPECT_EQ(ScrambledRead(*store, "LastLogin"), "Mon, 02 Jan 2006 15:04:05 GMT");
  EXPECT_EQ(ScrambledReadInt(*store, "AvatarUnlocked-3"), 1);
  // The key differs from the one written above only in its last character and must still count as
  // never written.
  EXPECT_EQ(ScrambledReadInt(*store, "AvatarUnlocked-4"), 0);
}

// A whole number of coins is stored without a decimal separator.
TEST_F(ScrambledPrefsTest, WalletOfOneHundredFiftyIsStoredAsPlainDigits) {
  // The formatter gives "150" and not "150.0", so the stored text can also be read as a whole
  // number.
  ScrambledWrite(*store, "Coin", FormatFloatGeneral(150.0f));
  EXPECT_EQ(Raw(u"Coin"), Security::EncryptString(u"150"));
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 150.0f);

  ScrambledWrite(*store, "Coin", FormatFloatGeneral(12.5f));
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 12.5f);
}

TEST_F(ScrambledPrefsTest, PlainTextOutsideAsciiComesBack) {
  // The bytes are UTF-8 for an e with an acute accent (two bytes) and the euro sign (three bytes),
  // while the store holds UTF-16. The euro sign shows that values may go above U+00FF, although
  // filler characters may not.
  ScrambledWrite(*store, "Goal10 Claimed", "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(ScrambledRead(*store, "Goal10 Claimed"), "caf\xC3\xA9 \xE2\x82\xAC");
}

// A damaged store: what is there is too short to have been scrambled.
class ScrambledPrefsShortValue : public ScrambledPrefsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ScrambledPrefsShortValue, ReadsAsDefaultWithOneWarningNamingTheKey) {
  // Parentheses matter here: they ask for that many copies of '7', where braces would list
  // characters. With length 0 the key exists but holds nothing, which counts as damage and not as
  // never written.
  SetRaw(u"HighScore", std::u16string(GetParam(), u'7'));
  SetRaw(u"LastLogin", std::u16string(GetParam(), u'7'));
  engine::LogCapture log;
  EXPECT_EQ(ScrambledReadInt(*store, "HighScore"), 0);
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'HighScore' is unreadable; using 0" + KeptNote()));
  // Cleared so that the second read is judged alone. Its warning names the same copy, .kept-1,
  // because the store has not been reopened in between.
  log.Clear();
  EXPECT_EQ(ScrambledRead(*store, "LastLogin"), "0");
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'LastLogin' is unreadable; using 0" + KeptNote()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ScrambledPrefsShortValue, ::testing::Values(0, 1, 3, 47),
                         test_support::ValueName("Length"));

struct StoredText {
  const char* name;
  const char* text;
};

class ScrambledPrefsBadInt : public ScrambledPrefsTest, public ::testing::WithParamInterface<StoredText> {};

TEST_P(ScrambledPrefsBadInt, ReadsAsZeroWithOneWarningNamingTheKey) {
  // Written through the scrambler, so unscrambling succeeds and only the number parser refuses the
  // text. That is why the warning says "not a whole number" and not "unreadable", even for the
  // empty text.
  ScrambledWrite(*store, "Goal10", GetParam().text);
  engine::LogCapture log;
  EXPECT_EQ(ScrambledReadInt(*store, "Goal10"), 0);
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'Goal10' is not a whole number; using 0" + KeptNote()));
}

INSTANTIATE_TEST_SUITE_P(Texts, ScrambledPrefsBadInt,
                         ::testing::Values(StoredText{"Empty", ""}, StoredText{"Letters", "abc"},
                                           StoredText{"Fraction", "1.5"}, StoredText{"LeadingSpace", " 1"},
                                           StoredText{"PlusSign", "+1"}, StoredText{"AboveInt32", "2147483648"},
                                           StoredText{"BelowInt32", "-2147483649"}),
                         test_support::CaseName());

class ScrambledPrefsBadFloat : public ScrambledPrefsTest, public ::testing::WithParamInterface<StoredText> {};

TEST_P(ScrambledPrefsBadFloat, ReadsAsZeroWithOneWarningNamingTheKey) {
  ScrambledWrite(*store, "Coin", GetParam().text);
  engine::LogCapture log;
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 0.0f);
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'Coin' is not a number; using 0" + KeptNote()));
}

// "NaN" and "Infinity" are texts FormatFloatGeneral can write, yet they are refused on reading.
// 1E+39 is well formed but above the largest float, about 3.4E+38, and must not turn into
// infinity.
INSTANTIATE_TEST_SUITE_P(Texts, ScrambledPrefsBadFloat,
                         ::testing::Values(StoredText{"Empty", ""}, StoredText{"Letters", "abc"},
                                           StoredText{"DecimalComma", "1,5"}, StoredText{"NaN", "NaN"},
                                           StoredText{"Infinity", "Infinity"}, StoredText{"AboveFloat", "1E+39"},
                                           StoredText{"TrailingSpace", "150 "}),
                         test_support::CaseName());

// Characters changed by hand but as many as before: unscrambles, then fails to parse.
TEST_F(ScrambledPrefsTest, AlteredValueThatStillUnscramblesFailsOnlyTheParse) {
  std::u16string scrambled = Security::EncryptString(u"150");
  // Replacing a character keeps the length, so the value gets past the "unreadable" stage that
  // shorter values fail.
  scrambled.back() = u'~';
  SetRaw(u"HighScore", scrambled);
  engine::LogCapture log;
  EXPECT_EQ(ScrambledReadInt(*store, "HighScore"), 0);
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'HighScore' is not a whole number; using 0" + KeptNote()));
}

// The game goes on with 0 and its next write replaces the value it could not use: the store as it was
// stays in one copy beside the file, written before that write and only once per open store.
TEST_F(ScrambledPrefsTest, AValueThatCannotBeUsedSurvivesInACopyOfTheStoreWhenTheGameWritesAgain) {
  const std::u16string damaged(5, u'7');
  SetRaw(u"Coin", damaged);
  SetRaw(u"HighScore", u"short");
  engine::LogCapture log;
  // The reads have to come before the write, since it is the failed read that makes the copy;
  // after the write the damaged text is gone from the store.
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 0.0f);
  EXPECT_EQ(ScrambledReadInt(*store, "HighScore"), 0);
  ScrambledWrite(*store, "Coin", "2");
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 2.0f);

  const std::filesystem::path copy = store->File().string() + ".kept-1";
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'Coin' is unreadable; using 0" + KeptNote(),
                                       "Stored value of 'HighScore' is unreadable; using 0" + KeptNote()));
  // Two values failed but only one copy may exist.
  EXPECT_FALSE(std::filesystem::exists(store->File().string() + ".kept-2"));
  // Raw looks only at the fixture's store, so the copy is opened as a store of its own and the
  // scrambled key is spelled out. It must still hold the damaged text, not the "2" written later.
  const auto kept = engine::PreferenceStore::Open(copy);
  EXPECT_EQ(kept->GetString(Security::EncriptMD5(u"Coin"), u"(absent)"), damaged);
}

// A copy left by an earlier run is never replaced: the next one takes the next number.
TEST_F(ScrambledPrefsTest, AnEarlierCopyIsLeftAloneAndTheNextNumberIsTaken) {
  // This file is not a valid store; its name being taken is enough to move the next copy on to
  // .kept-2.
  const std::filesystem::path earlier = store->File().string() + ".kept-1";
  { std::ofstream(earlier) << "earlier"; }
  SetRaw(u"Coin", u"x");
  engine::LogCapture log;
  EXPECT_EQ(ScrambledReadFloat(*store, "Coin"), 0.0f);
  // KeptNote always names .kept-1, so the expected warning is written out here.
  EXPECT_THAT(log.Lines(), ElementsAre("Stored value of 'Coin' is unreadable; using 0 (the store as it was is kept in " +
                                       store->File().string() + ".kept-2)"));
  std::ifstream in(earlier);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "earlier");
}

}  // namespace
}  // namespace game
