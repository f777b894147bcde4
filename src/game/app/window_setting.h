#pragma once

#include "engine/render/window_backend.h"

namespace engine {
class Settings;
}

namespace game {

// How the window draws: "software" (the default) or "gpu".
inline constexpr const char* kWindowRendererSetting = "window.renderer";

void DefineWindowSetting(engine::Settings& settings);
// Throws engine::SettingsError naming the key and the accepted values for any other text.
engine::WindowRenderer WindowRendererFromSettings(const engine::Settings& settings);

}  // namespace game
