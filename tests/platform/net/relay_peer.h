#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/net/enet_backend.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"

// One game client in the test process: its own runtime, scene and multiplayer service online over
// the relay link, and a journal of the callbacks it got.
struct RelayPeer {
  RelayPeer(const platform::RelayLinkSettings& link, std::string userId,
            platform::HostLookup lookup = platform::SystemHostLookup)
      : scene(runtime.Scenes().CreateScene("Race")) {
    auto backend = std::make_unique<platform::EnetBackend>(link, std::move(lookup));
    relayLink = backend.get();
    net.SetOnlineBackend(std::move(backend));
    net.SetAuthUserId(std::move(userId));
    net.SetNickName("Player");
    net.SetGameVersion("1");
    net.AddCallbackTarget(callbacks);
  }
  ~RelayPeer() { net.RemoveCallbackTarget(callbacks); }

  void Frame() { runtime.RunFrame(engine::GameTime::kFrameSeconds); }
  bool Heard(const std::string& entry) const {
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
  }

  std::vector<std::string> journal;
  engine::Runtime runtime;
  engine::Scene& scene;
  platform::MultiplayerService net{runtime};
  platform::EnetBackend* relayLink = nullptr;  // owned by `net`
  CallbackJournal callbacks{journal};
};

// Runs frames of every peer, in real time, until `done` holds or `limit` passes; whether it held.
inline bool RunUntil(const std::vector<RelayPeer*>& peers, const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    for (RelayPeer* peer : peers) peer->Frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}
