#pragma once

#include <string>

#include "engine/app/settings.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "platform/android/android_java_object.h"
#include "platform/android/android_settings.h"

namespace game {

// The game's door to two services of the Android system through the bridge: toasts, through the
// app's toast provider, and sharing a challenge text, alone or with a screenshot, through the share
// sheet. The provider and activity handles are class-wide and kept for the life of the process
// (the bridge's life). Everything runs on the main thread except the toast's runnable, which runs
// on the Android UI thread and touches only its own copies of the provider handle and the message.
class PluginWrapper : public engine::Component {
 public:
  static constexpr const char* kStoreLinkSetting = "share.store_link";
  static constexpr const char* kDefaultStoreLink = "https://plunkfield.example/get";
  static constexpr const char* kSubject = "Let's play Plunkfield";
  static constexpr const char* kChooserTitle = "Share";
  static constexpr const char* kScreenshotFileName = "highscore.png";
  static constexpr const char* kScreenshotToast = "Screenshot taken";
  static constexpr double kShareDelaySeconds = 0.5;  // scaled game time from the capture to the sheet

  // Declares the store link and the bridge's settings ("android.toast_provider_class").
  static void DefineSettings(engine::Settings& settings);
  // Takes the store link and the provider's class name for every later share and toast. Throws
  // std::invalid_argument naming the setting for an unusable value. Main thread, at start-up.
  static void ApplySettings(const engine::Settings& settings);

  // The share message, ending in the store link.
  static std::string Message();

  // Shows `message` as a toast. Throws JavaError (logged by the engine's guard) when the bridge
  // lacks the player or provider class; shows nothing when the provider gives no object.
  static void ShowToast(const std::string& message);

  // false: shares the text alone at once; true: takes a screenshot at the end of this frame and
  // shares it with the text half a second later. A screenshot share already under way takes the
  // press.
  void ClickForShare_Button(bool isTakeScreenShoot);

 private:
  engine::Task OnShare();
  static platform::AndroidJavaObject NewShareIntent(const std::string& type);
  static void StartChooser(const platform::AndroidJavaObject& intent);

  inline static platform::AndroidJavaObject toastExample;
  inline static platform::AndroidJavaObject activityContext;
  inline static std::string _storeLink = kDefaultStoreLink;
  inline static std::string _toastProviderClass = platform::kDefaultToastProviderClass;
  engine::TaskHandle _onShare;
};

}  // namespace game
