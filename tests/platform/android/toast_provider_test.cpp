#include <gtest/gtest.h>

#include <string>

#include "bridge_fixture.h"
#include "platform/android/activity_object.h"
#include "platform/android/android_java_class.h"
#include "platform/android/java_error.h"
#include "platform/android/toast_provider_object.h"

namespace {

using platform::AndroidJavaClass;
using platform::AndroidJavaObject;

class ToastProviderTest : public BridgeFixture {
 protected:
  static AndroidJavaObject Provider() {
    return AndroidJavaClass(platform::kDefaultToastProviderClass).CallStatic<AndroidJavaObject>("instance");
  }
  static AndroidJavaObject Activity() {
    return AndroidJavaClass(platform::ActivityObject::kPlayerClassName).GetStatic<AndroidJavaObject>("currentActivity");
  }
  // Runs `call` on the UI thread and hands back what it threw, if anything.
  std::string OnUiThread(const std::function<void()>& call) {
    std::string error;
    bridge.GetUiThread().Post([&] {
      try {
        call();
      } catch (const platform::JavaError& thrown) {
        error = thrown.what();
      }
    });
    bridge.GetUiThread().WaitIdle();
    return error;
  }
};

TEST_F(ToastProviderTest, InstanceIsOneProviderAndCountsItsCalls) {
  EXPECT_EQ(Provider().Raw(), Provider().Raw());
  EXPECT_EQ(bridge.ToastProvider().InstanceCalls(), 2);
  EXPECT_EQ(bridge.ToastProvider().SetContextCalls(), 0);
}

TEST_F(ToastProviderTest, ShowsOnTheUiThreadOnceItHasAContext) {
  const AndroidJavaObject provider = Provider();
  EXPECT_EQ(OnUiThread([&] { provider.Call("ShowToast", "early"); }),
            "java.lang.IllegalStateException: com.plunkfield.toast.ToastProvider has no context");
  provider.Call("setContext", Activity());
  EXPECT_THROW(provider.Call("ShowToast", "from the main thread"), platform::JavaError);
  EXPECT_EQ(OnUiThread([&] { provider.Call("ShowToast", "You get Double Coin!"); }), "");
  EXPECT_EQ(bridge.ToastProvider().ShownMessages(), (std::vector<std::string>{"You get Double Coin!"}));
  RunFrames(1);
  EXPECT_EQ(toasts.CurrentMessage(), "You get Double Coin!");
  RunFrames(static_cast<int>(engine::ToastOverlay::kShowSeconds * 60));
  EXPECT_EQ(toasts.CurrentMessage(), "") << "gone after about two seconds";
}

TEST_F(ToastProviderTest, ANullContextIsRefused) {
  EXPECT_THROW(Provider().Call("setContext", AndroidJavaObject()), platform::JavaError);
  EXPECT_EQ(bridge.ToastProvider().SetContextCalls(), 0);
}

TEST(ToastProviderNameTest, TheProviderClassIsNamedByTheOptions) {
  engine::Runtime runtime;
  platform::AndroidBridgeOptions options;
  options.toastProviderClass = "org.example.Toaster";
  platform::AndroidBridge bridge(runtime, std::move(options));
  EXPECT_EQ(AndroidJavaClass("org.example.Toaster").CallStatic<AndroidJavaObject>("instance").ClassName(),
            "org.example.Toaster");
  EXPECT_THROW(AndroidJavaClass{platform::kDefaultToastProviderClass}, platform::JavaError);
}

}  // namespace
