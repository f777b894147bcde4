#include <gtest/gtest.h>

#include <string>

#include "bridge_fixture.h"
#include "platform/android/android_java_class.h"
#include "platform/android/android_java_object.h"
#include "platform/android/intent_object.h"
#include "platform/android/java_error.h"
#include "platform/android/uri_object.h"

namespace {

using platform::AndroidJavaClass;
using platform::AndroidJavaObject;
using platform::IntentObject;

class IntentTest : public BridgeFixture {
 protected:
  static std::string Field(const char* name) {
    return AndroidJavaClass(IntentObject::kClassName).GetStatic<std::string>(name);
  }
  static IntentObject& Desktop(const AndroidJavaObject& intent) { return dynamic_cast<IntentObject&>(*intent.Raw()); }
};

TEST_F(IntentTest, RecordsItsActionTypeAndExtrasByKey) {
  AndroidJavaObject intent(IntentObject::kClassName);
  const auto uri =
      AndroidJavaClass("android.net.Uri").CallStatic<AndroidJavaObject>("parse", "file:///data/highscore.png");
  intent.Call("setAction", Field("ACTION_SEND"));
  intent.Call("setType", "image/png");
  intent.Call("putExtra", Field("EXTRA_SUBJECT"), "first subject");
  intent.Call("putExtra", Field("EXTRA_SUBJECT"), "Let's play Plunkfield");  // a key holds its last value
  intent.Call("putExtra", Field("EXTRA_STREAM"), uri);
  intent.Call("putExtra", "score", 42);

  const IntentObject& recorded = Desktop(intent);
  EXPECT_EQ(recorded.Action(), IntentObject::kActionSend);
  EXPECT_EQ(recorded.Type(), "image/png");
  EXPECT_EQ(recorded.Extras().size(), 3u);
  EXPECT_EQ(recorded.StringExtra(IntentObject::kExtraSubject), "Let's play Plunkfield");
  EXPECT_EQ(recorded.ObjectExtra(IntentObject::kExtraStream), uri.Raw());
  EXPECT_EQ(std::get<int32_t>(recorded.Extras().at("score")), 42);
  // The same, read back through Java.
  EXPECT_EQ(intent.Call<std::string>("getAction"), "android.intent.action.SEND");
  EXPECT_EQ(intent.Call<std::string>("getStringExtra", Field("EXTRA_SUBJECT")), "Let's play Plunkfield");
  EXPECT_EQ(intent.Call<AndroidJavaObject>("getParcelableExtra", Field("EXTRA_STREAM")).Raw(), uri.Raw());
  EXPECT_TRUE(intent.Call<AndroidJavaObject>("getStringExtra", Field("EXTRA_TEXT")).IsNull());
  EXPECT_FALSE(intent.Call<bool>("hasExtra", Field("EXTRA_TEXT")));
}

TEST_F(IntentTest, SettersReturnTheIntentItself) {
  AndroidJavaObject intent(IntentObject::kClassName, "android.intent.action.SEND");
  EXPECT_EQ(Desktop(intent).Action(), IntentObject::kActionSend);
  EXPECT_EQ(intent.Call<AndroidJavaObject>("setType", "text/plain").Raw(), intent.Raw());
  EXPECT_EQ(intent.Call<AndroidJavaObject>("putExtra", "k", "v").Raw(), intent.Raw());
}

TEST_F(IntentTest, AChooserWrapsTheTargetWithItsTitle) {
  AndroidJavaObject target(IntentObject::kClassName);
  const auto chooser =
      AndroidJavaClass(IntentObject::kClassName).CallStatic<AndroidJavaObject>("createChooser", target, "Share");
  const IntentObject& recorded = Desktop(chooser);
  EXPECT_EQ(recorded.Action(), IntentObject::kActionChooser);
  EXPECT_EQ(recorded.ObjectExtra(IntentObject::kExtraIntent), target.Raw());
  EXPECT_EQ(recorded.StringExtra(IntentObject::kExtraTitle), "Share");

  const auto uri = AndroidJavaClass("android.net.Uri").CallStatic<AndroidJavaObject>("parse", "x");
  EXPECT_THROW(AndroidJavaClass(IntentObject::kClassName).CallStatic("createChooser", uri, "Share"),
               platform::JavaError);
}

TEST_F(IntentTest, UriTextsSplitIntoSchemeAndDecodedPath) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* path;
    bool local;
  };
  const Case cases[] = {
      {"file:///home/p/.local/share/plunkfield/highscore.png", "file", "/home/p/.local/share/plunkfield/highscore.png",
       true},
      {"file:///tmp/my%20shot%2B1.png", "file", "/tmp/my shot+1.png", true},
      {"file:///tmp/100%.png", "file", "/tmp/100%.png", true},
      {"HTTPS://plunkfield.example/get?from=share#top", "https", "/get", false},
      {"highscore.png", "", "highscore.png", false},
      {"file://", "file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto uri = AndroidJavaClass("android.net.Uri").CallStatic<AndroidJavaObject>("parse", c.text);
    const auto& desktop = dynamic_cast<const platform::UriObject&>(*uri.Raw());
    EXPECT_EQ(uri.Call<std::string>("toString"), c.text);
    EXPECT_EQ(desktop.Scheme(), c.scheme);
    EXPECT_EQ(desktop.Path(), c.path);
    EXPECT_EQ(desktop.LocalFile().has_value(), c.local);
  }
}

TEST_F(IntentTest, AUriFromAFileEscapesItsAbsolutePath) {
  const AndroidJavaObject file("java.io.File", "/tmp/a b#1.png");
  const auto uri = AndroidJavaClass("android.net.Uri").CallStatic<AndroidJavaObject>("fromFile", file);
  EXPECT_EQ(uri.Call<std::string>("toString"), "file:///tmp/a%20b%231.png");
  EXPECT_EQ(uri.Call<std::string>("getPath"), "/tmp/a b#1.png");
  EXPECT_THROW(AndroidJavaClass("android.net.Uri").CallStatic("fromFile", AndroidJavaObject()), platform::JavaError);
}

TEST(UriFileText, EscapesWhatAUriWouldReadOtherwiseAndComesBackAsTheSamePath) {
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"/tmp/my #1 data?50% done/highscore.png", "file:///tmp/my%20%231%20data%3F50%25%20done/highscore.png"},
      {"/data/caf\xC3\xA9/shot.png", "file:///data/caf%C3%A9/shot.png"},
      {"/plain/a-b_c.d~e.png", "file:///plain/a-b_c.d~e.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::UriObject::FileUriText(c.path), c.text);
    EXPECT_EQ(platform::UriObject(c.text).LocalFile(), std::filesystem::path(c.path));
  }
  EXPECT_THROW(platform::UriObject::FileUriText("data/highscore.png"), std::invalid_argument);
}

}  // namespace
