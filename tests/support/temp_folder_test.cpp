/*
 * Checks TempFolder by what is on the disk while an object lives and after it has gone. Inner
 * scopes end the object's life early, so its path is copied out first. Keeping a folder depends on
 * the running test having failed, so that case runs in a child process whose failure does not
 * count against this program.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {
namespace {

namespace fs = std::filesystem;

TEST(TempFolderTest, IsAFreshEmptyFolderOfItsOwnUnderTheTemporaryFolder) {
  const TempFolder first("label");
  const TempFolder second("label");
  EXPECT_NE(first.Path(), second.Path());
  for (const TempFolder* folder : {&first, &second}) {
    EXPECT_TRUE(fs::is_directory(folder->Path()));
    EXPECT_TRUE(fs::is_empty(folder->Path()));
    EXPECT_EQ(folder->Path().parent_path(), fs::temp_directory_path());
    // rfind from position 0 can match only at the start, so 0 means the name has this prefix.
    EXPECT_EQ(folder->Path().filename().string().rfind("plunkfield-label-", 0), 0u) << folder->Path();
  }
  EXPECT_EQ(first / "a.txt", first.Path() / "a.txt");
}

TEST(TempFolderTest, GoesWithEverythingInIt) {
  fs::path path;
  {
    const TempFolder folder("label");
    path = folder.Path();
    fs::create_directories(folder / "nested" / "deeper");
    std::ofstream(folder / "nested" / "deeper" / "file.txt") << "x";
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(TempFolderTest, LabelThatCannotBePartOfAFileNameIsRefused) {
  EXPECT_THROW(TempFolder(""), std::invalid_argument);
  // Both '.' and '/' are outside the allowed characters, so a label cannot lead out of the
  // temporary folder.
  EXPECT_THROW(TempFolder("../escape"), std::invalid_argument);
  EXPECT_THROW(TempFolder("two words"), std::invalid_argument);
}

// Run in a child process: fails the test with a folder of `keep` under `parent` as the temporary
// folder, then exits with 0 when the folder is still there once it went out of scope, 1 when not.
void FailWithAFolder(const fs::path& parent, TempFolder::Keep keep) {
  // temp_directory_path reads TMPDIR, so the child's folder lands in `parent`, which held nothing
  // before; whether `parent` is empty afterwards tells whether the folder was removed.
  setenv("TMPDIR", parent.c_str(), 1);
  {
    const TempFolder folder("child", keep);
    ADD_FAILURE() << "the child's own failure, expected";
  }
  std::exit(fs::is_empty(parent) ? 1 : 0);
}

TEST(TempFolderDeathTest, AFailedTestKeepsItOnlyWhenAsked) {
  const TempFolder keeping("parent");
  // The pattern is matched against the child's stderr, where the destructor names the folder it
  // kept.
  EXPECT_EXIT(FailWithAFolder(keeping.Path(), TempFolder::Keep::IfTheTestFailed), ::testing::ExitedWithCode(0),
              "kept .*plunkfield-child-");
  const TempFolder removing("parent");
  EXPECT_EXIT(FailWithAFolder(removing.Path(), TempFolder::Keep::Never), ::testing::ExitedWithCode(1), "");
}

TEST(TempFolderTest, APassingTestRemovesItEvenWhenAskedToKeepItOnFailure) {
  fs::path path;
  {
    const TempFolder folder("label", TempFolder::Keep::IfTheTestFailed);
    path = folder.Path();
  }
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace test_support
