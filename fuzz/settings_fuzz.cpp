// The settings file reader, with every setting the game defines, and the check the game runs on
// what it read. A file is taken whole or refused with a message naming it, and a refused file
// changes no value; reading an accepted file twice gives what reading it once gave; the game
// accepts the values or refuses them with a message, never with another kind of failure.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/app/settings.h"
#include "fuzz_expect.h"
#include "game/app/game_settings.h"

namespace {

constexpr const char* kSource = "config.toml";

const engine::Settings& Defined() {
  static const engine::Settings settings = [] {
    engine::Settings defined;
    game::DefineGameSettings(defined);
    return defined;
  }();
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Settings settings = Defined();
  try {
    settings.LoadText(text, kSource);
  } catch (const engine::SettingsError& error) {
    FuzzExpectNamedRefusal(error.what(), kSource);
    FuzzExpect(settings == Defined(), "a refused file changes no value");
    return 0;
  }
  engine::Settings again = settings;
  again.LoadText(text, kSource);
  FuzzExpect(again == settings, "reading a file twice gives what reading it once gave");
  try {
    game::ApplyGameSettings(settings);
  } catch (const std::invalid_argument& error) {
    FuzzExpect(std::string_view(error.what()).size() > 0, "a refused value says why");
  }
  return 0;
}
