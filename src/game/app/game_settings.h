#pragma once

#include "engine/app/settings.h"

namespace game {

// Declares every setting the game reads, with its built-in default.
void DefineGameSettings(engine::Settings& settings);

// Applies the settings that configure process-wide parts of the game (the scrambler's constants).
// Throws std::invalid_argument naming the key for a value that breaks its rules.
void ApplyGameSettings(const engine::Settings& settings);

}  // namespace game
