#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime_fixture.h"
#include "engine/input/input.h"
#include "engine/render/offscreen_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/toast_overlay.h"
#include "engine/ui/ui_system.h"
#include "platform/android/android_bridge.h"
#include "platform/android/recording_desktop_shell.h"
#include "platform/android/toast_provider_object.h"
#include "support/temp_folder.h"

// A runtime drawn off-screen at 540 x 960 with input, UI and toasts, and a desktop bridge whose
// desktop is recorded and whose pictures folder lies in a scratch folder.
class BridgeFixture : public RuntimeFixture {
 protected:
  BridgeFixture() { input.SetOutputSize(engine::kLogicalWidth, engine::kLogicalHeight); }

  platform::AndroidBridgeOptions Options() {
    platform::AndroidBridgeOptions options;
    options.shell = shell;
    options.picturesFolder = [this] { return PicturesFolder(); };
    return options;
  }
  std::filesystem::path PicturesFolder() const { return scratch.Path() / "Pictures"; }

  // The toast provider's messages once the UI thread has run what it was given.
  std::vector<std::string> ShownToasts() {
    bridge.GetUiThread().WaitIdle();
    return bridge.ToastProvider().ShownMessages();
  }

  test_support::TempFolder scratch{"android"};
  std::shared_ptr<platform::RecordingDesktopShell> shell = std::make_shared<platform::RecordingDesktopShell>();
  engine::Renderer renderer{runtime, std::make_unique<engine::OffscreenBackend>()};
  engine::Input input{runtime};
  engine::UiSystem ui{runtime, &renderer};
  engine::ToastOverlay toasts{runtime, &renderer};
  platform::AndroidBridge bridge{runtime, Options()};
};
