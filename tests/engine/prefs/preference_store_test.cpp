#include "engine/prefs/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/prefs/awkward_texts.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace engine {
namespace {

using ::engine::testing::AwkwardText;
using ::engine::testing::AwkwardTexts;
using ::test_support::TempFolder;

std::u16string Numbered(const char16_t* prefix, size_t number) {
  std::u16string text = prefix;
  for (const char digit : std::to_string(number)) {
    text.push_back(static_cast<char16_t>(digit));
  }
  return text;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PreferenceStore> Open() const { return PreferenceStore::Open(_file); }

  TempFolder _folder{"prefs"};
  std::filesystem::path _file = _folder.Path() / "prefs.db";
};

class AwkwardRoundTrip : public PreferenceStoreTest,
                         public ::testing::WithParamInterface<AwkwardText> {};

TEST_P(AwkwardRoundTrip, ComesBackExactlyAsKeyAndAsValueAcrossReopen) {
  const std::u16string& text = GetParam().text;
  {
    auto store = Open();
    store->SetString(u"value", text);
    store->SetString(text, u"key");
    EXPECT_EQ(store->GetString(u"value", u"absent"), text);
    EXPECT_EQ(store->GetString(text, u"absent"), u"key");
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->GetString(u"value", u"absent"), text);
  EXPECT_EQ(reopened->GetString(text, u"absent"), u"key");
  EXPECT_TRUE(reopened->HasKey(text));
}

INSTANTIATE_TEST_SUITE_P(PreferenceStore, AwkwardRoundTrip, ::testing::ValuesIn(AwkwardTexts()),
                         test_support::CaseName());

// A truncating or lossy key encoding makes different keys share one entry.
TEST_F(PreferenceStoreTest, AwkwardKeysStayDistinct) {
  const std::vector<AwkwardText>& texts = AwkwardTexts();
  {
    auto store = Open();
    for (size_t i = 0; i < texts.size(); ++i) {
      store->SetString(texts[i].text, Numbered(u"entry ", i));
    }
  }
  auto store = Open();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(store->GetString(texts[i].text, u"absent"), Numbered(u"entry ", i)) << texts[i].name;
  }
}

TEST_F(PreferenceStoreTest, WriteReplacesTheValueAndLeavesOtherKeys) {
  {
    auto store = Open();
    store->SetString(u"coins", std::u16string(5000, u'9'));
    store->SetString(u"skin", u"striped");
    store->SetString(u"coins", u"12");
    EXPECT_EQ(store->GetString(u"coins", u""), u"12");
  }
  auto store = Open();
  EXPECT_EQ(store->GetString(u"coins", u""), u"12");
  EXPECT_EQ(store->GetString(u"skin", u""), u"striped");
}

TEST_F(PreferenceStoreTest, AbsentKeyGivesTheDefaultButAnEmptyValueIsPresent) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey(u"highscore"));
  EXPECT_EQ(store->GetString(u"highscore", u"0"), u"0");
  EXPECT_EQ(store->GetString(u"highscore", u""), u"");

  store->SetString(u"highscore", u"");
  EXPECT_TRUE(store->HasKey(u"highscore"));
  EXPECT_EQ(store->GetString(u"highscore", u"0"), u"");
  EXPECT_FALSE(store->HasKey(u"highscor"));
}

TEST_F(PreferenceStoreTest, CreatesMissingFoldersAndKeepsItsPath) {
  const std::filesystem::path nested = _folder.Path() / "a" / "b" / "prefs.db";
  auto store = PreferenceStore::Open(nested);
  store->SetString(u"k", u"v");
  EXPECT_EQ(store->File(), nested);
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

// The file format is a contract with other machines and later versions, not an implementation detail.
TEST_F(PreferenceStoreTest, FileHoldsLittleEndianUtf16BlobsAndItsFormatVersion) {
  Open()->SetString(std::u16string{u'A', 0xD800}, std::u16string{0x0102, 0});

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> rows;
  auto collect = [](void* out, int columns, char** values, char**) {
    for (int i = 0; i < columns; ++i) {
      static_cast<std::vector<std::string>*>(out)->emplace_back(values[i] ? values[i] : "NULL");
    }
    return 0;
  };
  ASSERT_EQ(sqlite3_exec(db,
                         "SELECT typeof(key), hex(key), typeof(value), hex(value) FROM preferences;"
                         "PRAGMA user_version; PRAGMA journal_mode",
                         collect, &rows, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_THAT(rows, ::testing::ElementsAre("blob", "4100" "00D8", "blob", "0201" "0000", "1", "wal"));
}

}  // namespace
}  // namespace engine
