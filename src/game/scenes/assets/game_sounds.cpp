#include "game/scenes/assets/game_sounds.h"

#include <spdlog/fmt/fmt.h>

#include <functional>
#include <string>

#include "engine/audio/synth/ball_sounds.h"
#include "engine/audio/synth/countdown_sounds.h"
#include "engine/audio/synth/crowd_cheer.h"
#include "engine/audio/synth/goal_sounds.h"
#include "engine/audio/synth/interface_sounds.h"
#include "engine/audio/synth/referee_whistle.h"
#include "game/scenes/assets/asset_cache.h"

namespace game {
namespace {

GameSounds MakeSounds() {
  using engine::synth::WhistleKind;
  GameSounds sounds;
  const auto clip = [](const std::string& key, const std::function<engine::AudioClipPtr()>& make) {
    return AssetCache::Clip("sound " + key, make);
  };
  sounds.goalNet = clip("goal net", [] { return engine::synth::GoalNet(); });
  sounds.goalHorn = clip("goal horn", [] { return engine::synth::GoalHorn(); });
  for (int32_t variation = 0; variation < engine::synth::kCrowdCheerVariations; ++variation) {
    sounds.cheers.push_back(clip(fmt::format("cheer {}", variation), [=] { return engine::synth::CrowdCheer(variation); }));
  }
  sounds.coin = clip("coin", [] { return engine::synth::CoinPickup(); });
  sounds.button = clip("button", [] { return engine::synth::ButtonClick(); });
  sounds.goDown = clip("go down", [] { return engine::synth::GoDown(); });
  sounds.bounce = clip("bounce", [] { return engine::synth::BallBounce(); });
  sounds.longWhistle = clip("long whistle", [] { return engine::synth::RefereeWhistle(WhistleKind::Long); });
  sounds.shortWhistle = clip("short whistle", [] { return engine::synth::RefereeWhistle(WhistleKind::Short); });
  sounds.shortestWhistle = clip("shortest whistle", [] { return engine::synth::RefereeWhistle(WhistleKind::Shortest); });
  sounds.countdownBeep = clip("countdown beep", [] { return engine::synth::CountdownBeep(); });
  sounds.kickOffBeep = clip("kick-off beep", [] { return engine::synth::KickOffBeep(); });
  return sounds;
}

}  // namespace

const GameSounds& SharedGameSounds() {
  static const GameSounds sounds = MakeSounds();
  return sounds;
}

}  // namespace game
