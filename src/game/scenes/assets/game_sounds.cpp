#include "game/scenes/assets/game_sounds.h"

#include "engine/audio/synth/ball_sounds.h"
#include "engine/audio/synth/countdown_sounds.h"
#include "engine/audio/synth/crowd_cheer.h"
#include "engine/audio/synth/goal_sounds.h"
#include "engine/audio/synth/interface_sounds.h"
#include "engine/audio/synth/referee_whistle.h"

namespace game {
namespace {

GameSounds MakeSounds() {
  using engine::synth::WhistleKind;
  GameSounds sounds;
  sounds.goalNet = engine::synth::GoalNet();
  sounds.goalHorn = engine::synth::GoalHorn();
  for (int32_t variation = 0; variation < engine::synth::kCrowdCheerVariations; ++variation) {
    sounds.cheers.push_back(engine::synth::CrowdCheer(variation));
  }
  sounds.coin = engine::synth::CoinPickup();
  sounds.button = engine::synth::ButtonClick();
  sounds.goDown = engine::synth::GoDown();
  sounds.bounce = engine::synth::BallBounce();
  sounds.longWhistle = engine::synth::RefereeWhistle(WhistleKind::Long);
  sounds.shortWhistle = engine::synth::RefereeWhistle(WhistleKind::Short);
  sounds.shortestWhistle = engine::synth::RefereeWhistle(WhistleKind::Shortest);
  sounds.countdownBeep = engine::synth::CountdownBeep();
  sounds.kickOffBeep = engine::synth::KickOffBeep();
  return sounds;
}

}  // namespace

const GameSounds& SharedGameSounds() {
  static const GameSounds sounds = MakeSounds();
  return sounds;
}

}  // namespace game
