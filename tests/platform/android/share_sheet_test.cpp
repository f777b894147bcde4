#include "platform/android/share_sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bridge_fixture.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/render/image.h"
#include "platform/android/activity_object.h"
#include "platform/android/android_java_class.h"
#include "platform/android/intent_object.h"
#include "platform/android/java_error.h"
#include "platform/android/system_desktop_shell.h"

namespace {

using platform::AndroidJavaClass;
using platform::AndroidJavaObject;
using platform::ShareSheet;

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShareSheetTest : public BridgeFixture {
 protected:
  // A send intent as the game builds one, through a chooser to the activity.
  void Share(const std::string& type, const std::string& text, const std::string& streamUri = "") {
    AndroidJavaClass intentClass(platform::IntentObject::kClassName);
    AndroidJavaObject intent(platform::IntentObject::kClassName);
    intent.Call("setAction", intentClass.GetStatic<std::string>("ACTION_SEND"));
    intent.Call("setType", type);
    intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_SUBJECT"), "Let's play Plunkfield");
    intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_TEXT"), text);
    if (!streamUri.empty()) {
      const auto uri = AndroidJavaClass("android.net.Uri").CallStatic<AndroidJavaObject>("parse", streamUri);
      intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_STREAM"), uri);
    }
    StartActivity(intentClass.CallStatic<AndroidJavaObject>("createChooser", intent, "Share"));
  }
  static void StartActivity(const AndroidJavaObject& intent) {
    AndroidJavaClass(platform::ActivityObject::kPlayerClassName)
        .GetStatic<AndroidJavaObject>("currentActivity")
        .Call("startActivity", intent);
  }
  // A small picture file in the scratch folder.
  std::filesystem::path Picture(const std::string& name = "highscore.png", int32_t width = 54, int32_t height = 96) {
    engine::Image image(width, height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) image.SetPixel(x, y, engine::Color::FromRgba8(40, 150, 60));
    }
    const std::filesystem::path file = scratch.Path() / "data" / name;
    engine::SavePng(image, file);
    return file;
  }
  bool Click(const char* name) {
    const bool clicked = ui.Click(name);
    RunFrames(1);
    return clicked;
  }
  int OpenSheets() {
    int count = 0;
    for (engine::GameObject* root : runtime.Scenes().PersistentScene().RootObjects()) {
      if (root->Name() == ShareSheet::kObjectName && root->ActiveSelf()) ++count;
    }
    return count;
  }
};

TEST_F(ShareSheetTest, ATextShareOpensAtOnceWithCopyAndClose) {
  Share("text/plain", "I dare you");
  ShareSheet* sheet = bridge.OpenShareSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Content().title, "Share");
  EXPECT_EQ(sheet->Content().type, "text/plain");
  EXPECT_EQ(sheet->Content().subject, "Let's play Plunkfield");
  EXPECT_EQ(sheet->Content().text, "I dare you");
  EXPECT_FALSE(sheet->Content().HasPicture());
  EXPECT_NE(runtime.Find(ShareSheet::kCopyButton), nullptr);
  EXPECT_EQ(runtime.Find(ShareSheet::kSaveButton), nullptr) << "nothing to save without a picture";
  EXPECT_EQ(runtime.Find(ShareSheet::kOpenButton), nullptr);

  EXPECT_TRUE(Click(ShareSheet::kCopyButton));
  EXPECT_EQ(shell->ClipboardText(), "I dare you");
  EXPECT_EQ(toasts.CurrentMessage(), "Text copied");

  EXPECT_TRUE(Click(ShareSheet::kCloseButton));
  EXPECT_EQ(bridge.OpenShareSheet(), nullptr);
  EXPECT_EQ(runtime.Find(ShareSheet::kObjectName), nullptr);
}

TEST_F(ShareSheetTest, APictureShareSavesNumberedCopiesOfThePictureAsItWasShared) {
  const std::filesystem::path source = Picture();
  const std::string shared = Read(source);
  Share("image/png", "I dare you", "file://" + source.string());
  ShareSheet* sheet = bridge.OpenShareSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->Content().HasPicture());
  EXPECT_EQ(sheet->Content().picture->width, 54);
  std::ofstream(source, std::ios::trunc) << "rewritten by a later share";

  EXPECT_TRUE(Click(ShareSheet::kSaveButton));
  EXPECT_TRUE(Click(ShareSheet::kSaveButton));
  EXPECT_EQ(Read(PicturesFolder() / "highscore.png"), shared);
  EXPECT_EQ(Read(PicturesFolder() / "highscore-1.png"), shared);
  EXPECT_EQ(sheet->SavedFile(), PicturesFolder() / "highscore-1.png");
  EXPECT_EQ(toasts.CurrentMessage(), "Saved to " + (PicturesFolder() / "highscore.png").string());

  EXPECT_TRUE(Click(ShareSheet::kOpenButton));
  EXPECT_EQ(shell->OpenedFiles(), (std::vector<std::filesystem::path>{PicturesFolder() / "highscore-1.png"}));
}

TEST_F(ShareSheetTest, OpenBeforeSaveShowsTheSharedFile) {
  const std::filesystem::path source = Picture();
  Share("image/png", "I dare you", "file://" + source.string());
  EXPECT_TRUE(Click(ShareSheet::kOpenButton));
  EXPECT_EQ(shell->OpenedFiles(), (std::vector<std::filesystem::path>{source}));
}

TEST_F(ShareSheetTest, AnAttachmentThatIsNoLocalPictureLeavesATextShare) {
  engine::LogCapture capture;
  Share("image/png", "I dare you", "https://plunkfield.example/highscore.png");
  EXPECT_FALSE(bridge.OpenShareSheet()->Content().HasPicture());
  Share("image/png", "I dare you", "file://" + (scratch.Path() / "missing.png").string());
  EXPECT_FALSE(bridge.OpenShareSheet()->Content().HasPicture());
  EXPECT_TRUE(capture.ContainsSubstring("only local files can be attached"));
  EXPECT_TRUE(capture.ContainsSubstring("the attached picture cannot be read"));
}

TEST_F(ShareSheetTest, ANewShareReplacesTheOpenSheet) {
  Share("text/plain", "first");
  Share("text/plain", "second");
  EXPECT_EQ(OpenSheets(), 1);
  EXPECT_EQ(bridge.OpenShareSheet()->Content().text, "second");
  RunFrames(1);
  EXPECT_EQ(runtime.Scenes().PersistentScene().RootObjects().size(), 1u);
}

TEST_F(ShareSheetTest, TheSheetStaysOverASceneLoad) {
  runtime.Scenes().Register("Other", [](engine::Scene&) {});
  Share("text/plain", "I dare you");
  runtime.Scenes().LoadScene("Other");
  RunFrames(2);
  ASSERT_NE(bridge.OpenShareSheet(), nullptr);
  EXPECT_TRUE(Click(ShareSheet::kCopyButton));
  EXPECT_EQ(shell->ClipboardText(), "I dare you");
}

TEST_F(ShareSheetTest, OnlySendIntentsOpenIt) {
  AndroidJavaObject view(platform::IntentObject::kClassName, "android.intent.action.VIEW");
  EXPECT_THROW(StartActivity(view), platform::JavaError);
  AndroidJavaObject emptyChooser(platform::IntentObject::kClassName, platform::IntentObject::kActionChooser);
  EXPECT_THROW(StartActivity(emptyChooser), platform::JavaError);
  EXPECT_THROW(StartActivity(AndroidJavaObject()), platform::JavaError);
  EXPECT_EQ(bridge.OpenShareSheet(), nullptr);
}

TEST_F(ShareSheetTest, FailuresOfTheDesktopAreToldAsToasts) {
  platform::ShareContent content;
  content.text = "I dare you";
  content.streamFile = Picture();
  content.picture = std::make_shared<const engine::Image>(engine::LoadPng(*content.streamFile));
  const ShareSheet::Services services{std::make_shared<platform::SystemDesktopShell>("plunkfield-no-such-viewer"),
                                      []() -> std::filesystem::path { throw std::runtime_error("HOME is not set"); }};
  ShareSheet& sheet = ShareSheet::Open(runtime, content, services);

  sheet.OpenImage();
  RunFrames(1);
  EXPECT_EQ(toasts.CurrentMessage(), "No picture viewer found (plunkfield-no-such-viewer)");
  RunFrames(3 * 60);
  sheet.SaveImage();
  RunFrames(1);
  EXPECT_EQ(toasts.CurrentMessage(), "Could not save the picture: HOME is not set");
  EXPECT_FALSE(sheet.SavedFile().has_value());
}

TEST(SystemDesktopShellTest, GivesTheViewerThePathAsOneArgumentWithoutAShell) {
  test_support::TempFolder scratch{"android"};
  // "touch" as the viewer makes the file it is given: only an argument vector makes this exact name.
  const std::filesystem::path file = scratch.Path() / "it's a \"picture\"; touch pwned $(id).png";
  platform::SystemDesktopShell shell("touch");
  EXPECT_EQ(shell.OpenFile(file), std::nullopt);
  for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "pwned"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), std::filesystem::directory_iterator()),
            1);
}

}  // namespace
