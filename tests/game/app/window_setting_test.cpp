/*
 * Checks how the window.renderer setting turns into a renderer. A table row gives the value to
 * load from the environment, or none, and the renderer expected, or none for a refusal. One test
 * body serves both outcomes: it compares the renderer and returns early, or expects a
 * SettingsError that names the key, both choices and the rejected value.
 */
#include "game/app/window_setting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/app/settings.h"
#include "support/test_name.h"

namespace game {
namespace {

struct RendererCase {
  std::string name;
  std::optional<std::string> value;  // none: the default
  std::optional<engine::WindowRenderer> expected;  // none: refused
};

class WindowSettingTest : public ::testing::TestWithParam<RendererCase> {};

TEST_P(WindowSettingTest, ReadsTheRendererOrNamesTheKeyAndTheChoices) {
  engine::Settings settings;
  DefineWindowSetting(settings);
  // With no value the environment is left unloaded, so the row tests what DefineWindowSetting
  // alone provides.
  if (GetParam().value) settings.LoadEnvironment({{"PLUNKFIELD_WINDOW_RENDERER", *GetParam().value}});
  if (GetParam().expected) {
    EXPECT_EQ(WindowRendererFromSettings(settings), *GetParam().expected);
    return;
  }
  try {
    WindowRendererFromSettings(settings);
    // Reached when nothing was thrown. It reads the value unchecked, so a row that expects a
    // refusal must carry one.
    FAIL() << "accepted \"" << *GetParam().value << "\"";
  } catch (const engine::SettingsError& error) {
    EXPECT_THAT(error.what(), ::testing::AllOf(::testing::HasSubstr("window.renderer"),
                                               ::testing::HasSubstr("\"software\" or \"gpu\""),
                                               ::testing::HasSubstr("\"" + *GetParam().value + "\"")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSettingTest,
    ::testing::Values(RendererCase{"default draws in software", std::nullopt, engine::WindowRenderer::Software},
                      RendererCase{"software", "software", engine::WindowRenderer::Software},
                      RendererCase{"gpu", "gpu", engine::WindowRenderer::Gpu},
                      RendererCase{"upper case is refused", "GPU", std::nullopt},
                      RendererCase{"a driver name is refused", "opengl", std::nullopt},
                      RendererCase{"empty is refused", "", std::nullopt}),
    test_support::CaseName());

}  // namespace
}  // namespace game
