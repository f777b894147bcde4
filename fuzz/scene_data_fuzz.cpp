// The scene data reader: the TOML table reader and every per-file reader on top of it (main.toml,
// ui.toml, tutorial.toml, skins.toml, daily_challenges.toml), each given the same text. Each file is
// taken or refused with a SceneDataError naming the file; no other kind of failure gets out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_expect.h"
#include "game/scenes/data/daily_challenge_list_data.h"
#include "game/scenes/data/data_table.h"
#include "game/scenes/data/scene_data_error.h"
#include "game/scenes/data/tutorial_data.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/data/world_data.h"
#include "game/scenes/skin_catalog.h"

namespace {

constexpr const char* kSource = "data.toml";

template <class Read>
void TakenOrRefused(Read read) {
  try {
    read();
  } catch (const game::SceneDataError& error) {
    FuzzExpectNamedRefusal(error.what(), kSource);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TakenOrRefused([&] { game::ParseSkinCatalog(text, kSource); });
  try {
    const game::DataFile file = game::DataFile::Parse(text, kSource);
    TakenOrRefused([&] { game::ReadWorldData(file.Root()); });
    TakenOrRefused([&] { game::ReadUiData(file.Root()); });
    TakenOrRefused([&] { game::ReadTutorialPages(file.Root()); });
    TakenOrRefused([&] { game::ReadDailyChallenges(file.Root()); });
  } catch (const game::SceneDataError& error) {
    FuzzExpectNamedRefusal(error.what(), kSource);
  }
  return 0;
}
