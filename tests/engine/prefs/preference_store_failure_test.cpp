#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

using ::test_support::TempFolder;
using ::testing::AllOf;
using ::testing::HasSubstr;

std::u16string Key(int index) {
  std::u16string key = u"key ";
  for (const char digit : std::to_string(index)) {
    key.push_back(static_cast<char16_t>(digit));
  }
  return key;
}

enum ChildResult : int {
  kThrewNamingTheFile = 0,
  kDidNotThrow,
  kMessageLacksFile,
  kLaterWriteFailed,
  kOther
};

// Runs in a child: a file size limit makes the log's writes fail the way a full disk does.
ChildResult WriteBeyondFileSizeLimit(const std::filesystem::path& file) {
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    auto store = PreferenceStore::Open(file);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      store->SetString(u"too big", std::u16string(256 * 1024, u'x'));
      return kDidNotThrow;
    } catch (const PreferenceStoreError& error) {
      if (std::string(error.what()).find(file.string()) == std::string::npos) {
        return kMessageLacksFile;
      }
    }
    // A failed write must not leave a transaction open that would swallow the next one.
    try {
      store->SetString(u"small", u"fits");
    } catch (const PreferenceStoreError&) {
      return kLaterWriteFailed;
    }
    return kThrewNamingTheFile;
  } catch (...) {
    return kOther;
  }
}

TEST(PreferenceStoreFailures, FailedWriteThrowsNamingTheFileAndTheStoreKeepsWorking) {
  TempFolder folder{"prefs"};
  const std::filesystem::path file = folder.Path() / "prefs.db";
  PreferenceStore::Open(file)->SetString(u"kept", u"before");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    _exit(WriteBeyondFileSizeLimit(file));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kThrewNamingTheFile);

  auto store = PreferenceStore::Open(file);
  EXPECT_EQ(store->GetString(u"kept", u""), u"before");
  EXPECT_FALSE(store->HasKey(u"too big"));
  EXPECT_EQ(store->GetString(u"small", u""), u"fits");
}

// Damage that appears under an open store must be reported, not read as "key absent".
TEST(PreferenceStoreFailures, ReadOfPagesDamagedWhileOpenThrowsNamingTheFile) {
  TempFolder folder{"prefs"};
  const std::filesystem::path file = folder.Path() / "prefs.db";
  // Far more data than SQLite's page cache keeps, so reads must go back to the file.
  constexpr int kEntries = 160;
  const std::u16string big(32 * 1024, u'v');
  {
    auto store = PreferenceStore::Open(file);
    for (int i = 0; i < kEntries; ++i) {
      store->SetString(Key(i), big);
    }
  }
  auto store = PreferenceStore::Open(file);
  const auto size = static_cast<std::streamoff>(std::filesystem::file_size(file));
  {
    std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
    damage.seekp(4096);
    const std::string garbage(static_cast<size_t>(size - 4096), '\xFF');
    damage.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  auto readAll = [&] {
    for (int i = 0; i < kEntries; ++i) {
      store->GetString(Key(i), u"");
    }
  };
  try {
    readAll();
    ADD_FAILURE() << "reading damaged pages did not throw";
  } catch (const PreferenceStoreError& error) {
    EXPECT_THAT(error.what(), AllOf(HasSubstr("cannot read"), HasSubstr(file.string())));
  }
}

}  // namespace
}  // namespace engine
