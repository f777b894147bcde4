/*
 * Drives a scene's PluginWrapper through its button handler and static toast calls, then reads
 * what reached the bridge fixture: toasts, the open share sheet and the screenshot file. A text
 * share opens its sheet during the call, while a screenshot share needs frames to run: the picture
 * is written at the end of the first one and the sheet follows about half a second later. The
 * store link and toast provider class are held per class, not per object, so the fixture's
 * destructor applies the defaults again after a test. A parameterised fixture repeats the
 * screenshot share with awkward data folder names.
 */
#include "game/services/plugin_wrapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "platform/android/activity_object.h"
#include "platform/android/android_java_class.h"
#include "platform/android/bridge_fixture.h"
#include "platform/android/java_error.h"
#include "platform/android/share_sheet.h"
#include "support/test_name.h"

namespace {

using game::PluginWrapper;

constexpr const char* kMessage =
    "I dare you to beat my high score in Plunkfield.\nGet the Plunkfield app from the link below.\nCheers\n\n"
    "https://plunkfield.example/get";

// With no argument this yields the plain defaults, which is what the fixture's destructor relies
// on. Definitions come before the environment is loaded, as the wrapper's keys have to be known by
// then.
engine::Settings DefinedSettings(const std::map<std::string, std::string>& environment = {}) {
  engine::Settings settings;
  PluginWrapper::DefineSettings(settings);
  settings.LoadEnvironment(environment);
  return settings;
}

class PluginWrapperTest : public BridgeFixture {
 protected:
  PluginWrapperTest() { runtime.SetService<engine::AppFacts>(&facts); }
  ~PluginWrapperTest() override { PluginWrapper::ApplySettings(DefinedSettings()); }  // class-wide: put back

  PluginWrapper& NewWrapper() { return scene.CreateObject("PluginWrapper").AddComponent<PluginWrapper>(); }
  std::filesystem::path ScreenshotFile() const { return facts.PersistentDataPath() / "highscore.png"; }
  // Frames until a share sheet is open, at most `limit`.
  int FramesUntilSheet(int limit) {
    // The look comes after the frame, so the result counts from 1, and a sheet that was open
    // beforehand also gives 1. Running out of frames gives -1, which fails the callers' lower
    // bounds.
    for (int frames = 1; frames <= limit; ++frames) {
      RunFrames(1);
      if (bridge.OpenShareSheet()) return frames;
    }
    return -1;
  }
  // Looks among the persistent scene's root objects, where a share sheet lives, and counts by name
  // so that a second sheet hidden behind the first would still be noticed.
  int SheetObjects() {
    int count = 0;
    for (engine::GameObject* root : runtime.Scenes().PersistentScene().RootObjects()) {
      count += root->Name() == platform::ShareSheet::kObjectName;
    }
    return count;
  }

  // The data folder lies under the scratch folder, so screenshots stay inside the test's own
  // files. The lookup function answers nothing for any name.
  engine::AppFacts facts{scratch.Path() / "data", [](std::string_view) { return std::nullopt; }};
};

TEST_F(PluginWrapperTest, TheProviderIsFetchedAndGivenItsContextOncePerProcess) {
  NewWrapper();
  PluginWrapper::ShowToast("Please connect to Internet");
  PluginWrapper::ShowToast("You get Double Coin!");
  // A restart reloads the scene: a new wrapper, the same process.
  runtime.Scenes().Register(
      "Main", [](engine::Scene& main) { main.CreateObject("PluginWrapper").AddComponent<PluginWrapper>(); });
  // The new scene brings its own wrapper, so a provider kept per object rather than per process
  // would be fetched a second time by the next toast.
  runtime.Scenes().LoadScene("Main");
  RunFrames(1);
  // Builds: You got 150 coins for "Goal x5", then a check mark. The quotes and the non-ASCII
  // character must reach the toast unchanged.
  const std::string reward = "You got " + std::to_string(150) + " coins for \"Goal x5\" \u2713";
  PluginWrapper::ShowToast(reward);

  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Please connect to Internet", "You get Double Coin!", reward}));
  EXPECT_EQ(bridge.ToastProvider().InstanceCalls(), 1);
  EXPECT_EQ(bridge.ToastProvider().SetContextCalls(), 1);
  RunFrames(1);
  // Three toasts were asked for, yet the first is still on screen: later ones wait their turn
  // instead of replacing it.
  EXPECT_EQ(toasts.CurrentMessage(), "Please connect to Internet");
}

TEST_F(PluginWrapperTest, TheTextShareOpensTheSheetAtOnceWithoutAnAttachment) {
  NewWrapper().ClickForShare_Button(false);
  const platform::ShareSheet* sheet = bridge.OpenShareSheet();
  ASSERT_NE(sheet, nullptr) << "open before any frame ran";
  EXPECT_EQ(sheet->Content().type, "text/plain");
  EXPECT_EQ(sheet->Content().title, "Share");
  EXPECT_EQ(sheet->Content().subject, "Let's play Plunkfield");
  EXPECT_EQ(sheet->Content().text, kMessage);
  EXPECT_FALSE(sheet->Content().streamFile.has_value());
  // The text share must not leave a picture behind either; the file would be the sign that the
  // screenshot path ran.
  EXPECT_FALSE(std::filesystem::exists(ScreenshotFile()));
  EXPECT_TRUE(ShownToasts().empty());
}

TEST_F(PluginWrapperTest, ScreenshotPressesWithinHalfASecondOpenOneSheetAfterTheToast) {
  PluginWrapper& wrapper = NewWrapper();
  wrapper.ClickForShare_Button(true);
  // The second press lands before any frame has run, so the first share must already count as
  // under way by the time its handler returns.
  wrapper.ClickForShare_Button(true);
  RunFrames(1);  // captured at the end of this frame
  ASSERT_TRUE(std::filesystem::exists(ScreenshotFile()));
  const engine::Image shot = engine::LoadPng(ScreenshotFile());
  EXPECT_EQ(shot.width, engine::kLogicalWidth);
  EXPECT_EQ(shot.height, engine::kLogicalHeight);
  EXPECT_EQ(shot.Pixel(60, 800), engine::Renderer::kNoCameraBackground) << "taken before its own toast shows";
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Screenshot taken"}));
  EXPECT_EQ(bridge.OpenShareSheet(), nullptr);

  // Ten frames after the capture the sheet is still pending, which puts the third press inside the
  // delay.
  RunFrames(10);
  wrapper.ClickForShare_Button(true);  // still within the half second
  // Frames since the capture: ten already run plus the wait, so a wait of 20 gives 30, half a
  // second at 60 frames a second. One frame of slack is allowed each way. If no sheet comes, 10 -
  // 1 = 9 fails the lower bound.
  const int frames = 10 + FramesUntilSheet(30);
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 31);
  const platform::ShareSheet* sheet = bridge.OpenShareSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Content().type, "image/png");
  EXPECT_EQ(sheet->Content().subject, "Let's play Plunkfield");
  EXPECT_EQ(sheet->Content().text, kMessage);
  EXPECT_EQ(sheet->Content().streamFile, ScreenshotFile());
  EXPECT_TRUE(sheet->Content().HasPicture());

  // Sixty frames are twice the delay, long enough for a share wrongly started by the third press
  // to open its own sheet and show its own toast.
  RunFrames(60);
  EXPECT_EQ(bridge.OpenShareSheet(), sheet);
  EXPECT_EQ(SheetObjects(), 1);
  EXPECT_EQ(ShownToasts().size(), 1u);
}

TEST_F(PluginWrapperTest, AScreenshotShareMayFollowOneThatHasFinishedOrFailed) {
  PluginWrapper& wrapper = NewWrapper();
  // Without the facts service there is nowhere to save the picture, so this share fails during its
  // first frame. The failure must also end the share, or the next press would be ignored as a
  // repeat.
  runtime.SetService<engine::AppFacts>(nullptr);
  engine::LogCapture capture;
  wrapper.ClickForShare_Button(true);
  RunFrames(1);
  EXPECT_TRUE(capture.ContainsSubstring("no persistent data folder"));

  runtime.SetService<engine::AppFacts>(&facts);
  wrapper.ClickForShare_Button(true);
  ASSERT_GT(FramesUntilSheet(40), 0);
  const platform::ShareSheet* first = bridge.OpenShareSheet();
  wrapper.ClickForShare_Button(true);
  ASSERT_GT(FramesUntilSheet(40), 0);
  // The first sheet may still be open when the wait above begins, and that wait would then end
  // after one frame. These 40 frames outlast the delay of about 30, so the second sheet has opened
  // by the comparison.
  RunFrames(40);
  EXPECT_NE(bridge.OpenShareSheet(), first) << "the second share replaced the first sheet";
  // Three presses give two toasts: the failed share announces nothing.
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Screenshot taken", "Screenshot taken"}));
}

TEST_F(PluginWrapperTest, WithoutAnActivityTheShareOpensNothing) {
  // Puts an empty Java object in the static field from which the current activity is read.
  platform::AndroidJavaClass(platform::ActivityObject::kPlayerClassName)
      .SetStatic("currentActivity", platform::AndroidJavaObject());
  NewWrapper().ClickForShare_Button(false);
  EXPECT_EQ(bridge.OpenShareSheet(), nullptr);
}

TEST_F(PluginWrapperTest, TheStoreLinkAndProviderClassComeFromTheSettings) {
  PluginWrapper::ApplySettings(
      DefinedSettings({{"PLUNKFIELD_SHARE_STORE_LINK", "https://store.plunkfield.example/app?id=1"}}));
  EXPECT_TRUE(PluginWrapper::Message().ends_with("Cheers\n\nhttps://store.plunkfield.example/app?id=1"));

  // In order: an empty value, a wrong scheme, no host, a space in the host and no scheme at all.
  for (const char* bad :
       {"", "ftp://plunkfield.example", "https://", "https://plunk field.example", "plunkfield.example"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(PluginWrapper::ApplySettings(DefinedSettings({{"PLUNKFIELD_SHARE_STORE_LINK", bad}})),
                 std::invalid_argument);
  }
  EXPECT_TRUE(PluginWrapper::Message().ends_with("https://store.plunkfield.example/app?id=1"))
      << "a bad value changes nothing";

  // The class name is accepted here without being looked up. The error arises at the first toast
  // that needs the class, which is why only that call stands inside the try block.
  PluginWrapper::ApplySettings(DefinedSettings({{"PLUNKFIELD_ANDROID_TOAST_PROVIDER_CLASS", "com.nope.Toaster"}}));
  try {
    PluginWrapper::ShowToast("hello");
    ADD_FAILURE() << "a toast through a class that is not there";
  } catch (const platform::JavaError& error) {
    EXPECT_STREQ(error.what(), "java.lang.ClassNotFoundException: com.nope.Toaster");
  }
}

// A data folder whose name a URI would read as the start of a query or fragment, or as an escape,
// or one given relative to the working folder: the shared picture is still found, opened and saved.
struct DataFolderCase {
  const char* name;
  const char* folder;  // under the scratch folder, which is the working folder while the test runs
  bool relative;
};

// GoogleTest finds this by its name and prints the case name in failures instead of the struct's
// raw bytes.
void PrintTo(const DataFolderCase& c, std::ostream* out) { *out << c.name; }

class PluginWrapperDataFolderTest : public PluginWrapperTest, public ::testing::WithParamInterface<DataFolderCase> {
 protected:
  // The initialiser remembers the working folder before the body changes it. The base constructor
  // has already registered its plain facts, so registering oddFacts here replaces them.
  PluginWrapperDataFolderTest() : _workingFolder(std::filesystem::current_path()) {
    std::filesystem::current_path(scratch.Path());
    runtime.SetService<engine::AppFacts>(&oddFacts);
  }
  // The working folder belongs to the whole process. It is put back before the base fixture with
  // its scratch folder is torn down, so later tests do not start in this one's folder.
  ~PluginWrapperDataFolderTest() override { std::filesystem::current_path(_workingFolder); }

  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
  // string, so callers check first that the original exists.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Starts from the scratch folder for relative cases too. For "relative data" the sheet must
  // therefore name the file under the scratch folder, not merely "relative data/highscore.png".
  std::filesystem::path Shot() const { return scratch.Path() / GetParam().folder / "highscore.png"; }

  engine::AppFacts oddFacts{GetParam().relative ? std::filesystem::path(GetParam().folder)
                                                : scratch.Path() / GetParam().folder,
                            [](std::string_view) { return std::nullopt; }};

 private:
  std::filesystem::path _workingFolder;
};

TEST_P(PluginWrapperDataFolderTest, TheSharedPictureOpensAndSaves) {
  NewWrapper().ClickForShare_Button(true);
  ASSERT_GT(FramesUntilSheet(40), 0);
  const platform::ShareSheet* sheet = bridge.OpenShareSheet();
  ASSERT_TRUE(std::filesystem::exists(Shot()));
  EXPECT_EQ(sheet->Content().streamFile, Shot());
  ASSERT_TRUE(sheet->Content().HasPicture());
  EXPECT_EQ(sheet->Content().picture->width, engine::kLogicalWidth);

  ASSERT_TRUE(ui.Click(platform::ShareSheet::kOpenButton));
  RunFrames(1);
  EXPECT_EQ(shell->OpenedFiles(), (std::vector<std::filesystem::path>{Shot()}));
  ASSERT_TRUE(ui.Click(platform::ShareSheet::kSaveButton));
  RunFrames(1);
  EXPECT_EQ(Read(PicturesFolder() / "highscore.png"), Read(Shot()));
}

// Decoding "data%2Fcopy%20x" as a URI would look for "data/copy x", and "my #1 data?50% done"
// would be cut at the hash. Each name must survive as a literal folder name.
INSTANTIATE_TEST_SUITE_P(
    DataFolders, PluginWrapperDataFolderTest,
    ::testing::Values(DataFolderCase{"HashQuestionMarkPercentAndSpace", "my #1 data?50% done", false},
                      DataFolderCase{"PercentThatLooksLikeAnEscape", "data%2Fcopy%20x", false},
                      DataFolderCase{"Relative", "relative data", true},
                      DataFolderCase{"RelativeWithHash", "#data", true}),
    test_support::CaseName());

}  // namespace
