/*
 * Registers the setting that picks the window's renderer, with software as its default, and turns
 * the text back into the engine's enum.
 */
#include "game/app/window_setting.h"

#include <spdlog/fmt/fmt.h>

#include "engine/app/settings.h"

namespace game {

void DefineWindowSetting(engine::Settings& settings) {
  settings.Define(kWindowRendererSetting, std::string("software"),
                  "How the window draws: \"software\" (SDL's software renderer, light and enough for the "
                  "game's 2D picture) or \"gpu\" (an accelerated renderer with vsync, software when there is none)");
}

engine::WindowRenderer WindowRendererFromSettings(const engine::Settings& settings) {
  const std::string& value = settings.GetString(kWindowRendererSetting);
  // The match is exact and case-sensitive, so "GPU" reaches the throw below instead of quietly
  // becoming the default.
  if (value == "software") return engine::WindowRenderer::Software;
  if (value == "gpu") return engine::WindowRenderer::Gpu;
  throw engine::SettingsError(
      fmt::format("{} must be \"software\" or \"gpu\", not \"{}\"", kWindowRendererSetting, value));
}

}  // namespace game
