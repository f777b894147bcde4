#include "game/services/plugin_wrapper.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <stdexcept>

#include "engine/app/app_facts.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "platform/android/activity_object.h"
#include "platform/android/android_java_class.h"
#include "platform/android/file_object.h"
#include "platform/android/intent_object.h"
#include "platform/android/uri_object.h"

namespace game {
namespace {

using platform::AndroidJavaClass;
using platform::AndroidJavaObject;

// An absolute http(s) address on one line, since it ends a text the player sends on.
bool IsStoreLink(std::string_view link) {
  const bool web = link.starts_with("https://") || link.starts_with("http://");
  const bool oneWord =
      std::none_of(link.begin(), link.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  return web && oneWord && link.find("://") + 3 < link.size();
}

AndroidJavaObject CurrentActivity() {
  AndroidJavaClass player(platform::ActivityObject::kPlayerClassName);
  return player.GetStatic<AndroidJavaObject>(platform::ActivityObject::kCurrentActivityField);
}

// Writes what the screen shows now, at its own size.
void CaptureScreen(engine::Runtime& runtime, const std::string& path) {
  auto* renderer = runtime.Service<engine::Renderer>();
  if (!renderer) throw std::runtime_error("cannot capture the screen into " + path + ": no renderer");
  engine::SavePng(renderer->Capture(), path);
}

}  // namespace

void PluginWrapper::DefineSettings(engine::Settings& settings) {
  platform::DefineAndroidSettings(settings);
  settings.Define(kStoreLinkSetting, std::string(kDefaultStoreLink),
                  "The app's store link: the last line of the high-score share message (http or https).");
}

void PluginWrapper::ApplySettings(const engine::Settings& settings) {
  const std::string& link = settings.GetString(kStoreLinkSetting);
  if (!IsStoreLink(link)) {
    throw std::invalid_argument(
        fmt::format("{} \"{}\" is not an http or https link without spaces", kStoreLinkSetting, link));
  }
  _toastProviderClass = platform::ToastProviderClassFromSettings(settings);
  _storeLink = link;
}

std::string PluginWrapper::Message() {
  return std::string("I dare you to beat my high score in Plunkfield.") + "\n" +
         "Get the Plunkfield app from the link below." + "\n" + "Cheers" + "\n\n" + _storeLink;
}

void PluginWrapper::ShowToast(const std::string& message) {
  if (activityContext.IsNull()) activityContext = CurrentActivity();
  if (toastExample.IsNull()) {
    AndroidJavaClass provider(_toastProviderClass);
    toastExample = provider.CallStatic<AndroidJavaObject>("instance");
    if (!toastExample.IsNull()) toastExample.Call("setContext", activityContext);
  }
  if (toastExample.IsNull()) return;
  activityContext.Call("runOnUiThread", platform::JavaRunnable([provider = toastExample, message] {
                         provider.Call("ShowToast", message);
                       }));
}

void PluginWrapper::ClickForShare_Button(bool isTakeScreenShoot) {
  if (isTakeScreenShoot) {
    // A share whose task ended in an error no longer runs, so it does not block the next one.
    if (!_onShare.Running()) _onShare = StartTask("OnShare", OnShare());
    return;
  }
  StartChooser(NewShareIntent("text/plain"));
}

engine::Task PluginWrapper::OnShare() {
  const std::string fileName = kScreenshotFileName;
  co_await engine::EndOfFrame();
  auto* facts = GetRuntime().Service<engine::AppFacts>();
  if (!facts) throw std::runtime_error("cannot share a screenshot: no persistent data folder");
  const std::string path = facts->PersistentDataPath().string() + "/" + fileName;
  CaptureScreen(GetRuntime(), path);
  ShowToast(kScreenshotToast);
  co_await engine::WaitSeconds(kShareDelaySeconds);
  AndroidJavaObject intent = NewShareIntent("image/png");
  // Built from the file, not pasted after "file://": the Uri escapes what the folder's name may hold
  // ("#", "?", "%", spaces), and a relative folder is made absolute.
  AndroidJavaClass uriClass(platform::UriObject::kClassName);
  const AndroidJavaObject uri =
      uriClass.CallStatic<AndroidJavaObject>("fromFile", AndroidJavaObject(platform::FileObject::kClassName, path));
  AndroidJavaClass intentClass(platform::IntentObject::kClassName);
  intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_STREAM"), uri);
  StartChooser(intent);
  _onShare = engine::TaskHandle();
}

AndroidJavaObject PluginWrapper::NewShareIntent(const std::string& type) {
  AndroidJavaClass intentClass(platform::IntentObject::kClassName);
  AndroidJavaObject intent(platform::IntentObject::kClassName);
  intent.Call("setAction", intentClass.GetStatic<std::string>("ACTION_SEND"));
  intent.Call("setType", type);
  intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_SUBJECT"), kSubject);
  intent.Call("putExtra", intentClass.GetStatic<std::string>("EXTRA_TEXT"), Message());
  return intent;
}

void PluginWrapper::StartChooser(const AndroidJavaObject& intent) {
  const AndroidJavaObject activity = CurrentActivity();
  AndroidJavaClass intentClass(platform::IntentObject::kClassName);
  const AndroidJavaObject chooser = intentClass.CallStatic<AndroidJavaObject>("createChooser", intent, kChooserTitle);
  if (!activity.IsNull()) activity.Call("startActivity", chooser);
}

}  // namespace game
