// The score of a race ball, told by its owner to the other peers.
#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "game/gameplay/player_script.h"
#include "game/shared/race_trace.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace game {

void PlayerScript::ShareScore() {
  const auto* net = GetRuntime().Service<platform::MultiplayerService>();
  platform::NetworkView* view = PV();
  if (!view || !net || net->OfflineMode() || !net->InRoom()) return;
  RaceTrace::Score(view->ViewId(), true, _score);
  view->Rpc(Call_Score, platform::RpcTarget::All, {_score});
}

// A call to all runs on the owner too, where the score is already its own.
void PlayerScript::Call_Score_RPC(int32_t score) {
  const platform::NetworkView* view = PV();
  if (!view || view->IsMine()) return;
  if (score < 0) {
    engine::Log::Warning(fmt::format("Ball view {}: score {} refused, a score is never negative", view->ViewId(), score));
    return;
  }
  _score = score;
  RaceTrace::Score(view->ViewId(), false, _score);
}

}  // namespace game
