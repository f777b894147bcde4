#include "platform/android/pictures_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace {

using platform::PicturesDirFromUserDirs;

TEST(PicturesFolderTest, ReadsXdgPicturesDirFromUserDirsText) {
  const std::filesystem::path home = "/home/pat";
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"", std::filesystem::path("/srv/photos")},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME\"", home},
      {"last one wins", "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"", home / "New"},
      {"escaped quotes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Shots\"", home / "My \"Best\" Shots"},
      {"CRLF and blanks", "  XDG_PICTURES_DIR=\"$HOME/Pics\"  \r\n", home / "Pics"},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Hidden\"\n", std::nullopt},
      {"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR_OLD=\"$HOME/x\"", std::nullopt},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
      {"another variable", "XDG_PICTURES_DIR=\"$HOMEX/Pictures\"", std::nullopt},
      {"a bad line keeps the good one", "XDG_PICTURES_DIR=\"$HOME/Good\"\nXDG_PICTURES_DIR=\"bad", home / "Good"},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PicturesDirFromUserDirs(c.text, home), c.expected);
  }
}

class PicturesFolderHomeTest : public ::testing::Test {
 protected:
  void WriteUserDirs(const std::filesystem::path& configFolder, const std::string& text) {
    std::filesystem::create_directories(configFolder);
    std::ofstream(configFolder / "user-dirs.dirs") << text;
  }
  std::filesystem::path Lookup() {
    return platform::PicturesFolder([this](std::string_view name) -> std::optional<std::string> {
      const auto found = environment.find(std::string(name));
      if (found == environment.end()) return std::nullopt;
      return found->second;
    });
  }

  test_support::TempFolder home{"android"};
  std::map<std::string, std::string> environment{{"HOME", home.Path().string()}};
};

TEST_F(PicturesFolderHomeTest, UsesTheUserDirsFileOfTheHomeConfig) {
  WriteUserDirs(home.Path() / ".config", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  EXPECT_EQ(Lookup(), home.Path() / "Fotos");
}

TEST_F(PicturesFolderHomeTest, FallsBackToPicturesUnderHome) {
  EXPECT_EQ(Lookup(), home.Path() / "Pictures") << "no file";
  WriteUserDirs(home.Path() / ".config", "XDG_PICTURES_DIR=\"nowhere\"\n");
  EXPECT_EQ(Lookup(), home.Path() / "Pictures") << "a file that does not fit";
}

TEST_F(PicturesFolderHomeTest, AnAbsoluteXdgConfigHomeIsWhereTheFileLives) {
  WriteUserDirs(home.Path() / "elsewhere", "XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n");
  WriteUserDirs(home.Path() / ".config", "XDG_PICTURES_DIR=\"$HOME/Default\"\n");
  environment["XDG_CONFIG_HOME"] = (home.Path() / "elsewhere").string();
  EXPECT_EQ(Lookup(), home.Path() / "Elsewhere");
  environment["XDG_CONFIG_HOME"] = "relative/config";
  EXPECT_EQ(Lookup(), home.Path() / "Default") << "a relative XDG_CONFIG_HOME is ignored";
}

TEST_F(PicturesFolderHomeTest, NoUsableHomeIsAnError) {
  environment.erase("HOME");
  EXPECT_THROW(Lookup(), std::runtime_error);
  environment["HOME"] = "not/absolute";
  EXPECT_THROW(Lookup(), std::runtime_error);
}

}  // namespace
