// How far the other peer's copy of an observed view is from where its owner had it one
// interpolation delay (100 ms) earlier, over the real plunkfield-server on loopback: the owner
// moves a kinematic body along a circle (radius 3, once every 4 s, about 4.7 units a second), its
// velocity along, for 10 s; both peers frame at 60 Hz, and every frame of the copy is measured.
// Figures: the share of frames within 0.3 units (goal >= 95%), and the median, p95 and largest
// error. A loaded machine shows in the tail: a peer that misses its frames holds the copy back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/rigidbody_2d.h"
#include "platform/net/enet_backend.h"
#include "platform/net/multiplayer_callbacks.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDelayMs = 100;
constexpr double kRadius = 3;
constexpr double kPeriodSeconds = 4;
constexpr double kRunSeconds = 10;
constexpr int32_t kViewId = 3;

struct Peer {
  explicit Peer(const platform::RelayLinkSettings& link, const std::string& userId)
      : scene(runtime.Scenes().CreateScene("Race")) {
    net.SetOnlineBackend(std::make_unique<platform::EnetBackend>(link));
    net.SetAuthUserId(userId);
    net.SetNickName("Player");
    net.SetGameVersion("1");
    engine::GameObject& object = scene.CreateObject("Row");
    // Kinematic, as the game's rows are: its velocity travels with its state.
    body = &object.AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    view = &object.AddComponent<platform::NetworkView>(kViewId);
    view->SetObserved(true);
  }
  void Frame() { runtime.RunFrame(engine::GameTime::kFrameSeconds); }

  engine::Runtime runtime;
  engine::Scene& scene;
  platform::MultiplayerService net{runtime};
  platform::NetworkView* view = nullptr;
  engine::Rigidbody2D* body = nullptr;
};

double Ms(Clock::time_point t, Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(t - start).count();
}

double AngleAt(double ms) { return 2 * M_PI * ms / (kPeriodSeconds * 1000); }

engine::Vec3 OnCircle(double ms) {
  return {static_cast<float>(kRadius * std::cos(AngleAt(ms))), static_cast<float>(kRadius * std::sin(AngleAt(ms))), 0};
}

engine::Vec2 AlongCircle(double ms) {
  const double speed = 2 * M_PI * kRadius / kPeriodSeconds;
  return {static_cast<float>(-speed * std::sin(AngleAt(ms))), static_cast<float>(speed * std::cos(AngleAt(ms)))};
}

bool RunUntil(Peer& a, Peer& b, const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    a.Frame();
    b.Frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void BM_CopyErrorOnLoopback(benchmark::State& state) {
  test_support::TempFolder folder("view-state-bench");
  test_support::ServerProcess server({"--data-dir", folder.Path().string(), "--relay-workers", "2"},
                                     folder.Path() / "server.log");
  platform::RelayLinkSettings link;
  link.port = server.RelayPort();
  Peer owner(link, "owner");
  Peer other(link, "other");
  owner.net.ConnectUsingSettings();
  other.net.ConnectUsingSettings();
  if (!RunUntil(owner, other, [&] { return owner.net.IsConnectedAndReady() && other.net.IsConnectedAndReady(); })) {
    state.SkipWithError("no connection to the relay");
    return;
  }
  platform::RoomOptions options;
  options.maxPlayers = 2;
  owner.net.CreateRoom("bench room", options);
  RunUntil(owner, other, [&] { return owner.net.InRoom(); });
  other.net.JoinRoom("bench room");
  if (!RunUntil(owner, other, [&] { return other.net.InRoom(); })) {
    state.SkipWithError("the second peer never got into the room");
    return;
  }

  std::vector<double> errors;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto nextFrame = start;
    while (Ms(Clock::now(), start) < kRunSeconds * 1000) {
      const double now = Ms(Clock::now(), start);
      owner.view->GetTransform().SetPosition(OnCircle(now));
      owner.body->SetVelocity(AlongCircle(now));
      owner.Frame();
      other.Frame();
      // The first half second fills the buffer.
      if (now > 500) {
        const engine::Vec3 shown = other.view->GetTransform().Position();
        const engine::Vec3 then = OnCircle(now - kDelayMs);
        errors.push_back(std::hypot(shown.x - then.x, shown.y - then.y));
      }
      nextFrame += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(nextFrame);
    }
  }
  std::sort(errors.begin(), errors.end());
  const auto within = std::count_if(errors.begin(), errors.end(), [](double e) { return e <= 0.3; });
  const auto at = [&](double q) { return errors[static_cast<size_t>(q * static_cast<double>(errors.size() - 1))]; };
  state.counters["frames_measured"] = static_cast<double>(errors.size());
  state.counters["within_0_3_percent"] = 100.0 * static_cast<double>(within) / static_cast<double>(errors.size());
  state.counters["error_median"] = at(0.5);
  state.counters["error_p95"] = at(0.95);
  state.counters["error_max"] = errors.back();
}

BENCHMARK(BM_CopyErrorOnLoopback)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
