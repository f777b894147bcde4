#include "platform/android/new_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NewFileTest : public ::testing::Test {
 protected:
  test_support::TempFolder scratch{"android"};
};

TEST_F(NewFileTest, NeverOverwritesButNumbersTheNextName) {
  const std::filesystem::path folder = scratch.Path() / "Pictures" / "Plunkfield";  // made on the way
  const auto first = platform::WriteNewFile(folder, "highscore.png", Bytes("one"));
  const auto second = platform::WriteNewFile(folder, "highscore.png", Bytes("two"));
  std::filesystem::remove(first);
  const auto third = platform::WriteNewFile(folder, "highscore.png", Bytes("three"));
  const auto fourth = platform::WriteNewFile(folder, "highscore.png", Bytes("four"));
  EXPECT_EQ(first, folder / "highscore.png");
  EXPECT_EQ(second, folder / "highscore-1.png");
  EXPECT_EQ(third, folder / "highscore.png") << "a freed name is used again";
  EXPECT_EQ(fourth, folder / "highscore-2.png");
  EXPECT_EQ(Read(second), "two");
  EXPECT_EQ(Read(third), "three");
  EXPECT_EQ(Read(fourth), "four");
}

TEST_F(NewFileTest, NamesWithoutAnExtensionGetTheNumberAtTheEnd) {
  platform::WriteNewFile(scratch.Path(), "notes", Bytes("a"));
  EXPECT_EQ(platform::WriteNewFile(scratch.Path(), "notes", Bytes("b")), scratch.Path() / "notes-1");
}

TEST_F(NewFileTest, RefusesNamesThatAreNotPlainFileNames) {
  for (const char* name : {"", ".", "..", "../escape.png", "sub/dir.png", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(platform::WriteNewFile(scratch.Path(), name, Bytes("x")), std::invalid_argument);
  }
}

TEST_F(NewFileTest, AFolderThatCannotBeMadeIsNamedInTheError) {
  std::ofstream(scratch.Path() / "blocker") << "a file where the folder should be";
  try {
    platform::WriteNewFile(scratch.Path() / "blocker" / "Pictures", "highscore.png", Bytes("x"));
    ADD_FAILURE() << "wrote through a file";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("blocker"), std::string::npos) << error.what();
  }
}

}  // namespace
