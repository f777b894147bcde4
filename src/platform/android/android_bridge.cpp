#include "platform/android/android_bridge.h"

#include <spdlog/fmt/fmt.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/app/app_facts.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/ui/toast_overlay.h"
#include "platform/android/activity_object.h"
#include "platform/android/file_object.h"
#include "platform/android/intent_object.h"
#include "platform/android/java_class.h"
#include "platform/android/java_error.h"
#include "platform/android/pictures_folder.h"
#include "platform/android/recording_desktop_shell.h"
#include "platform/android/toast_provider_object.h"
#include "platform/android/uri_object.h"

namespace platform {
namespace {

std::atomic<AndroidBridge*> g_current{nullptr};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture a send intent attaches; a missing or unreadable one leaves the share as text, logged.
void ReadAttachment(const IntentObject& send, ShareContent& content) {
  const auto uri = std::dynamic_pointer_cast<UriObject>(send.ObjectExtra(IntentObject::kExtraStream));
  if (!uri) return;
  const auto file = uri->LocalFile();
  if (!file) {
    engine::Log::Warning("share: only local files can be attached, not " + uri->Text());
    return;
  }
  try {
    content.streamBytes = ReadBytes(*file);
    content.picture = std::make_shared<const engine::Image>(engine::LoadPng(*file));
    content.streamFile = *file;
  } catch (const std::exception& error) {
    engine::Log::Warning(fmt::format("share: the attached picture cannot be read: {}", error.what()));
  }
}

ShareContent ContentOf(const IntentObject& intent) {
  // A chooser wraps the send intent that holds what is shared.
  const IntentObject* send = &intent;
  std::shared_ptr<IntentObject> target;
  if (intent.Action() == IntentObject::kActionChooser) {
    target = std::dynamic_pointer_cast<IntentObject>(intent.ObjectExtra(IntentObject::kExtraIntent));
    if (!target) throw JavaError("java.lang.IllegalArgumentException: a chooser intent without EXTRA_INTENT");
    send = target.get();
  }
  ShareContent content;
  content.title = intent.StringExtra(IntentObject::kExtraTitle).value_or("");
  content.type = send->Type();
  content.subject = send->StringExtra(IntentObject::kExtraSubject).value_or("");
  content.text = send->StringExtra(IntentObject::kExtraText).value_or("");
  ReadAttachment(*send, content);
  return content;
}

}  // namespace

AndroidBridge::AndroidBridge(engine::Runtime& runtime, AndroidBridgeOptions options)
    : _runtime(runtime),
      _mainThread(std::this_thread::get_id()),
      _shell(options.shell ? std::move(options.shell) : std::make_shared<RecordingDesktopShell>()),
      _picturesFolder(options.picturesFolder ? std::move(options.picturesFolder)
                                             : [] { return PicturesFolder(engine::ProcessEnvironment()); }) {
  _activity = std::make_shared<ActivityObject>(_uiThread, [this](const IntentObject& intent) { StartShare(intent); });
  _toastProvider = std::make_shared<ToastProviderObject>(options.toastProviderClass, _uiThread,
                                                         runtime.Service<engine::ToastOverlay>());
  for (auto&& javaClass : {IntentObject::MakeClass(), UriObject::MakeClass(), FileObject::MakeClass(),
                           ActivityObject::MakePlayerClass(_activity)}) {
    RegisterClass(javaClass);
  }
  if (_classes.contains(options.toastProviderClass)) {
    throw std::invalid_argument(
        fmt::format("{} \"{}\" is a built-in class", kToastProviderClassSetting, options.toastProviderClass));
  }
  RegisterClass(ToastProviderObject::MakeClass(_toastProvider));
  AndroidBridge* expected = nullptr;
  if (!g_current.compare_exchange_strong(expected, this))
    throw std::logic_error("a second Android bridge in one process");
  _runtime.SetService<AndroidBridge>(this);
}

AndroidBridge::~AndroidBridge() {
  _uiThread.Shutdown();
  if (_runtime.Service<AndroidBridge>() == this) _runtime.SetService<AndroidBridge>(nullptr);
  g_current = nullptr;
}

AndroidBridge* AndroidBridge::Current() { return g_current; }

std::shared_ptr<JavaClass> AndroidBridge::FindClass(std::string_view name) const {
  std::lock_guard lock(_classesMutex);
  const auto found = _classes.find(name);
  if (found == _classes.end()) throw JavaError(fmt::format("java.lang.ClassNotFoundException: {}", name));
  return found->second;
}

void AndroidBridge::RegisterClass(std::shared_ptr<JavaClass> javaClass) {
  std::lock_guard lock(_classesMutex);
  const std::string& name = javaClass->Name();
  if (_classes.contains(name)) throw std::logic_error(fmt::format("Java class {} registered twice", name));
  _classes.emplace(name, std::move(javaClass));
}

void AndroidBridge::StartShare(const IntentObject& intent) {
  if (std::this_thread::get_id() != _mainThread) {
    throw JavaError("java.lang.IllegalStateException: startActivity off the main thread is not supported here");
  }
  ShareContent content = ContentOf(intent);
  // One sheet at a time: the new one replaces what was open, which goes at the end of the frame.
  if (ShareSheet* open = _sheet.Get()) {
    open->Object().SetActive(false);
    _runtime.Destroy(open->Object());
  }
  engine::Log::Debug(fmt::format("share sheet opens: {} \"{}\"", content.type, content.subject));
  _sheet = &ShareSheet::Open(_runtime, std::move(content), {_shell, _picturesFolder});
}

}  // namespace platform
