#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/android/scratch_folder.h"
#include "scenarios/program_run.h"

namespace {

using ::testing::HasSubstr;
using scenarios::RunPlunkfield;

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class PlunkfieldProgramTest : public ::testing::Test {
 protected:
  std::filesystem::path DataDir() const { return scratch.Path() / "data"; }
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = scratch.Path() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  platform::testing::ScratchFolder scratch;
};

// The shots folder is a file: the first shot ends the run as a failed script, once, instead of
// failing every frame until the frames run out.
TEST_F(PlunkfieldProgramTest, AScreenshotThatCannotBeSavedEndsTheRunWithExitCode3) {
  const std::filesystem::path script = Write("shots.txt", "wait 2\nshot title.png\nwait 600\n");
  const std::filesystem::path shots = Write("shots", "a file where the shots folder should be");
  const auto result = RunPlunkfield({"--headless", "--frames", "700", "--data-dir", DataDir().string(), "--script",
                                     script.string(), "--shots", shots.string()},
                                    scratch.Path());
  ASSERT_TRUE(result.exitCode) << result.output;
  EXPECT_EQ(*result.exitCode, 3) << result.output;
  const std::string reason = "shots.txt:2: cannot save '" + (shots / "title.png").string() + "': '" +
                             shots.string() + "' is a file, not a folder";
  EXPECT_THAT(result.output, HasSubstr("plunkfield: script failed: " + reason));
  EXPECT_EQ(Occurrences(result.output, "is a file, not a folder"), 2u) << "the log line and the exit message";
}

}  // namespace
