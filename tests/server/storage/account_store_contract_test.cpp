#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/account_store.h"
#include "server/storage/store_back_end.h"
#include "server/storage/storage_error.h"
#include "support/test_name.h"

namespace storage_test {

namespace {

using server::AccountStore;
using server::StoredAccount;

std::vector<BackEnd> AllBackEnds() { return {SqliteBackEnd(), PostgresBackEnd()}; }

class AccountStoreContract : public ::testing::TestWithParam<BackEnd> {
 protected:
  void SetUp() override {
    _location = GetParam().makeLocation();
    if (_location == nullptr) {
      GTEST_SKIP() << GetParam().name << " is not installed here";
    }
  }
  StoreLocation& Location() { return *_location; }

 private:
  std::unique_ptr<StoreLocation> _location;
};

void ExpectAccount(AccountStore& store, const std::string& name, const std::string& hash, const std::string& data) {
  const std::optional<StoredAccount> found = store.Find(name);
  ASSERT_TRUE(found.has_value()) << name;
  EXPECT_EQ(found->passwordHash, hash) << name;
  EXPECT_EQ(found->data, data) << name;
}

TEST_P(AccountStoreContract, CreatedAccountIsFoundWithItsHashAndData) {
  const auto store = Location().Open();
  ASSERT_TRUE(store->Create("ada", "hash-a", "{\"rooms\":1}"));
  ExpectAccount(*store, "ada", "hash-a", "{\"rooms\":1}");
  EXPECT_FALSE(store->Find("bob").has_value());
  EXPECT_FALSE(store->Find("Ada").has_value()) << "names are compared byte for byte";
}

TEST_P(AccountStoreContract, TakenNameIsRefusedAndTheFirstAccountStays) {
  const auto store = Location().Open();
  ASSERT_TRUE(store->Create("ada", "hash-a", "first"));
  EXPECT_FALSE(store->Create("ada", "hash-b", "second"));
  ExpectAccount(*store, "ada", "hash-a", "first");
}

TEST_P(AccountStoreContract, WriteReplacesTheDataOfThatAccountAlone) {
  const auto store = Location().Open();
  ASSERT_TRUE(store->Create("ada", "hash-a", "a0"));
  ASSERT_TRUE(store->Create("bob", "hash-b", "b0"));
  EXPECT_TRUE(store->WriteData("ada", "a1"));
  EXPECT_TRUE(store->WriteData("ada", "a2"));
  ExpectAccount(*store, "ada", "hash-a", "a2");
  ExpectAccount(*store, "bob", "hash-b", "b0");
}

TEST_P(AccountStoreContract, WriteToMissingAccountIsRefusedAndCreatesNothing) {
  const auto store = Location().Open();
  EXPECT_FALSE(store->WriteData("ghost", "data"));
  EXPECT_FALSE(store->Find("ghost").has_value());
}

TEST_P(AccountStoreContract, ReopenedStoreKeepsEveryAnsweredWrite) {
  {
    const auto store = Location().Open();
    ASSERT_TRUE(store->Create("ada", "hash-a", "a0"));
    ASSERT_TRUE(store->Create("bob", "hash-b", "b0"));
    ASSERT_TRUE(store->WriteData("bob", "b1"));
  }
  const auto reopened = Location().Open();
  ExpectAccount(*reopened, "ada", "hash-a", "a0");
  ExpectAccount(*reopened, "bob", "hash-b", "b1");
  EXPECT_FALSE(reopened->Create("ada", "hash-c", "c0"));
}

TEST_P(AccountStoreContract, RefusedWriteIsAStorageErrorAndTheStoreKeepsWorking) {
  const auto store = Location().Open();
  ASSERT_TRUE(store->Create("ada", "hash-a", "a0"));
  Location().RunRaw(Location().RefuseData("poison"));
  EXPECT_THROW(store->WriteData("ada", "poison"), server::StorageError);
  ExpectAccount(*store, "ada", "hash-a", "a0");
  EXPECT_TRUE(store->WriteData("ada", "a1"));
  EXPECT_TRUE(store->Create("bob", "hash-b", "b0"));
  ExpectAccount(*store, "ada", "hash-a", "a1");
}

// Many threads at once, so writes share groups: every answered write is there afterwards, and each
// caller got its own write's result although its neighbours in the group were refused.
TEST_P(AccountStoreContract, ConcurrentCallersEachGetTheirOwnResult) {
  constexpr int kThreads = 32;
  constexpr int kWritesEach = 20;
  const auto store = Location().Open();
  ASSERT_TRUE(store->Create("taken", "hash-t", "t0"));
  std::atomic<int> wrongResults = 0;
  std::atomic<int> takenNameWins = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string name = "player" + std::to_string(t);
      wrongResults += store->Create(name, "hash-" + name, "start") ? 0 : 1;
      takenNameWins += store->Create("taken", "hash-" + name, "stolen") ? 1 : 0;
      takenNameWins += store->Create("contested", "hash-" + name, name) ? 1 : 0;
      for (int w = 0; w < kWritesEach; ++w) {
        wrongResults += store->WriteData(name, name + " write " + std::to_string(w)) ? 0 : 1;
        wrongResults += store->WriteData(name + " ghost", "lost") ? 1 : 0;
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrongResults, 0);
  EXPECT_EQ(takenNameWins, 1) << "only the first of the contested creates may win";
  ExpectAccount(*store, "taken", "hash-t", "t0");
  const std::optional<StoredAccount> contested = store->Find("contested");
  ASSERT_TRUE(contested.has_value());
  EXPECT_EQ(contested->passwordHash, "hash-" + contested->data) << "hash and data come from the one winner";
  for (int t = 0; t < kThreads; ++t) {
    const std::string name = "player" + std::to_string(t);
    ExpectAccount(*store, name, "hash-" + name, name + " write " + std::to_string(kWritesEach - 1));
    EXPECT_FALSE(store->Find(name + " ghost").has_value());
  }
}

// A store kept by the first server version (the accounts table alone) is brought up to date and
// keeps its accounts.
TEST_P(AccountStoreContract, StoreOfTheFirstSchemaVersionIsMigratedAndKeepsItsAccounts) {
  Location().RunRaw(Location().FirstVersionWithOneAccount());
  Location().RunRaw(Location().MarkSchemaVersion(1));
  const auto store = Location().Open();
  ExpectAccount(*store, "old", "hash-o", "o0");
  EXPECT_TRUE(store->WriteData("old", "o1"));
  EXPECT_FALSE(store->Create("old", "hash-x", "x"));
  EXPECT_TRUE(store->Create("new", "hash-n", "n0"));
  ExpectAccount(*store, "old", "hash-o", "o1");
  ExpectAccount(*store, "new", "hash-n", "n0");
}

TEST_P(AccountStoreContract, StoreOfANewerSchemaVersionIsRefusedClearly) {
  { Location().Open(); }
  Location().RunRaw(Location().MarkSchemaVersion(99));
  try {
    Location().Open();
    FAIL() << "a schema this server does not know was opened";
  } catch (const server::StorageError& error) {
    EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, AccountStoreContract, ::testing::ValuesIn(AllBackEnds()),
                         test_support::CaseName());

// Texts whose bytes a careless store would change: empty, long, outside ASCII, holding U+0000.
struct TextCase {
  std::string name;
  std::string text;
};

std::string EveryKindOfCodePoint() {
  std::string text;
  text += std::string("\0", 1);                  // U+0000
  text += "\x7f";                                // U+007F
  text += "\xc3\xa9";                            // U+00E9, two bytes
  text += "\xe2\x82\xac";                        // U+20AC, three bytes
  text += "\xef\xbf\xbf";                        // U+FFFF
  text += "\xf0\x9f\x98\x80";                    // U+1F600, four bytes
  text += "\xf4\x8f\xbf\xbf";                    // U+10FFFF
  text += "'; DROP TABLE accounts; --\"\\\n\r\t";  // quoting a store must not interpret
  return text;
}

const TextCase kTexts[] = {
    {"empty", ""},
    {"one kilobyte", std::string(1024, 'x')},
    {"every kind of code point", EveryKindOfCodePoint()},
    {"json record", R"({"roomCount":3,"players":["a","b"]})"},
};

struct TextOnBackEnd {
  BackEnd backEnd;
  TextCase text;
  std::string name;
};

std::vector<TextOnBackEnd> TextsOnEveryBackEnd() {
  std::vector<TextOnBackEnd> cases;
  for (const BackEnd& backEnd : AllBackEnds()) {
    for (const TextCase& text : kTexts) {
      cases.push_back({backEnd, text, backEnd.name + " " + text.name});
    }
  }
  return cases;
}

class AccountStoreTexts : public ::testing::TestWithParam<TextOnBackEnd> {};

TEST_P(AccountStoreTexts, ComeBackByteForByteAsDataHashAndName) {
  const std::unique_ptr<StoreLocation> location = GetParam().backEnd.makeLocation();
  if (location == nullptr) {
    GTEST_SKIP() << GetParam().backEnd.name << " is not installed here";
  }
  const std::string& text = GetParam().text.text;
  // Named after the text itself, so names get the same bytes.
  const std::string name = std::string("n").append(text, 0, 64);
  {
    const auto store = location->Open();
    ASSERT_TRUE(store->Create(name, text, text));
    ExpectAccount(*store, name, text, text);
    ASSERT_TRUE(store->WriteData(name, text + text));
    ExpectAccount(*store, name, text, text + text);
  }
  ExpectAccount(*location->Open(), name, text, text + text);
}

INSTANTIATE_TEST_SUITE_P(Texts, AccountStoreTexts, ::testing::ValuesIn(TextsOnEveryBackEnd()),
                         test_support::CaseName());

}  // namespace

}  // namespace storage_test
