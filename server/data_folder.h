#pragma once

#include <filesystem>

namespace server {

// Where the server keeps its files when --data-dir does not say: $XDG_DATA_HOME/plunkfield-server,
// else ~/.local/share/plunkfield-server. Throws std::runtime_error when neither XDG_DATA_HOME nor
// HOME is an absolute path.
std::filesystem::path DefaultDataFolder();

}  // namespace server
