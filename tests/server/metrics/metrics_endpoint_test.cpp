// /metrics and /health of the real plunkfield-server: the text is what a Prometheus scraper reads,
// and the figures move with the traffic of raw protocol clients.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "prometheus_text.h"
#include "server/relay/relay_room_fixture.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace server::testing {
namespace {

namespace r = wire::relay;
using test_support::ServerProcess;
using Families = std::map<std::string, PrometheusFamily>;

// The longest the polling loops here go on waiting for a figure to catch up; a loop ends sooner
// once its condition holds.
constexpr auto kPatience = std::chrono::seconds(3);

// A server process for one test, with a data folder, an HTTP client for the scrapes and a fixture
// for relay clients. Members are set up in the order they are declared and destroyed in reverse:
// the folder exists before the process is given its path, the ports are read from the process
// after that, and the process goes before the folder does. Reordering the members would break
// this.
class ServerUnderTest {
 public:
  explicit ServerUnderTest(int workers)
      : _data("metrics"),
        _process(std::vector<std::string>{"--relay-workers", std::to_string(workers), "--data-dir", _data.Path().string()}),
        _http("127.0.0.1", _process.Port()),
        _clients(_process.RelayPort()) {
    _http.set_read_timeout(std::chrono::seconds(2));
  }

  // Failures are thrown rather than returned, so a body that reaches the parser came with status
  // 200.
  std::string Get(const std::string& path) {
    const httplib::Result result = _http.Get(path);
    if (!result) throw std::runtime_error(path + ": " + httplib::to_string(result.error()));
    if (result->status != 200) throw std::runtime_error(path + " answered " + std::to_string(result->status));
    return result->body;
  }
  // -1 stands for no answer at all, which equals no HTTP status a test could expect.
  int Post(const std::string& path, const std::string& body) {
    const httplib::Result result = _http.Post(path, body, "application/json");
    return result ? result->status : -1;
  }
  // Parsing throws on text that breaks the format, so each scrape is a format check too.
  Families Metrics() { return ParsePrometheusText(Get("/metrics")); }
  // Scrapes until `done` holds or kPatience is over (gauges follow the workers' sweeps); the last scrape.
  Families MetricsOnce(const std::function<bool(const Families&)>& done) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    Families families = Metrics();
    // Running out of time is not an error here: the caller's own comparison then fails and shows
    // the figure that was reached.
    while (!done(families) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      families = Metrics();
    }
    return families;
  }
  RelayRoomFixture& Clients() { return _clients; }
  uint16_t RelayPort() const { return _process.RelayPort(); }

 private:
  test_support::TempFolder _data;
  ServerProcess _process;
  httplib::Client _http;
  RelayRoomFixture _clients;
};

class MetricsEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, and it is the body that starts a server.
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  }
};

TEST_F(MetricsEndpointTest, EveryFamilyHasItsTypeAndASamplePerWorker) {
  ServerUnderTest server(2);
  const Families families = server.Metrics();
  const std::map<std::string, std::string> perWorker = {
      {"plunkfield_relay_connections", "gauge"},
      {"plunkfield_relay_rooms", "gauge"},
      {"plunkfield_relay_players", "gauge"},
      {"plunkfield_relay_received_packets_total", "counter"},
      {"plunkfield_relay_received_bytes_total", "counter"},
      {"plunkfield_relay_sent_packets_total", "counter"},
      {"plunkfield_relay_sent_bytes_total", "counter"},
      {"plunkfield_relay_tick_seconds", "histogram"},
  };
  for (const auto& [name, type] : perWorker) {
    // An ASSERT, since at() below would throw for a missing family.
    ASSERT_EQ(families.count(name), 1u) << name;
    EXPECT_EQ(families.at(name).type, type) << name;
    // A histogram has no sample under its bare name, so its _count is looked for instead.
    const std::string sample = type == "histogram" ? name + "_count" : name;
    for (const std::string worker : {"0", "1"}) {
      const auto& samples = families.at(name).samples;
      EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [&](const PrometheusSample& s) {
        return s.name == sample && s.labels.count("worker") == 1 && s.labels.at("worker") == worker;
      })) << name << " has no sample of worker " << worker;
    }
  }
  EXPECT_EQ(SumOf(families, "plunkfield_relay_workers", "plunkfield_relay_workers"), 2);
  EXPECT_EQ(families.at("plunkfield_relay_refusals_total").type, "counter");
  EXPECT_EQ(SumOf(families, "plunkfield_relay_refusals_total", "plunkfield_relay_refusals_total",
                  {{"worker", "1"}, {"kind", "not-master"}}),
            0);
  EXPECT_EQ(families.at("plunkfield_account_refusals_total").type, "counter");
}

TEST_F(MetricsEndpointTest, TickBucketsAreCumulativeAndEndInTheCount) {
  // One worker, because the buckets of a second would start again from a low value in the same
  // list and look like a fall.
  ServerUnderTest server(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some passes of the idle loop
  const Families families = server.Metrics();
  const auto& samples = families.at("plunkfield_relay_tick_seconds").samples;
  double previous = 0;
  // Below any possible count, so the last check fails if no +Inf bucket turns up.
  double infinite = -1;
  for (const PrometheusSample& sample : samples) {
    if (sample.name != "plunkfield_relay_tick_seconds_bucket") continue;
    // A bucket also counts the passes of the smaller ones: of 3 passes, 2 of them within a
    // millisecond, le=0.001 would read 2 and le=+Inf 3. Values may stay level from one bucket to
    // the next but not fall, given that the buckets are listed in rising order.
    EXPECT_GE(sample.value, previous) << "bucket le=" << sample.labels.at("le");
    previous = sample.value;
    if (sample.labels.at("le") == "+Inf") infinite = sample.value;
  }
  const double count = SumOf(families, "plunkfield_relay_tick_seconds", "plunkfield_relay_tick_seconds_count");
  EXPECT_GT(count, 0) << "the worker's loop ran without being timed";
  EXPECT_GE(infinite, count) << "the +Inf bucket holds every pass counted before it was read";
}

// What a case does to a fresh server, and which sample must move by how much.
struct TrafficCase {
  std::string name;
  // Returns nothing because the ASSERT macros used inside need a void function. Clients put in the
  // vector stay connected while the figures are read.
  std::function<void(ServerUnderTest&, std::vector<std::unique_ptr<RelayTestClient>>&)> act;
  std::string family;
  std::string sample;
  std::map<std::string, std::string> labels;
  double change;
};

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// base beside the inherited one, whose SetUp does the skipping.
class MetricsTrafficTest : public MetricsEndpointTest, public ::testing::WithParamInterface<TrafficCase> {};

TEST_P(MetricsTrafficTest, TheSampleMovesByTheTraffic) {
  const TrafficCase& traffic = GetParam();
  ServerUnderTest server(1);
  // Read before the traffic, so that a case states a change and not a total.
  const double before = SumOf(server.Metrics(), traffic.family, traffic.sample, traffic.labels);
  std::vector<std::unique_ptr<RelayTestClient>> clients;  // kept open until the last scrape
  traffic.act(server, clients);
  const double expected = before + traffic.change;
  // Waiting for at least `expected` lets an overshoot end the loop, and the exact comparison below
  // then fails it: with 2 expected, a scrape of 1 is tried again, 2 passes and 3 fails.
  const Families after = server.MetricsOnce(
      [&](const Families& f) { return SumOf(f, traffic.family, traffic.sample, traffic.labels) >= expected; });
  EXPECT_EQ(SumOf(after, traffic.family, traffic.sample, traffic.labels), expected);
}

using Clients = std::vector<std::unique_ptr<RelayTestClient>>;

// The vector takes over the client, which keeps its connection open after this returns.
void Greet(ServerUnderTest& server, Clients& clients) { clients.push_back(server.Clients().Greeted("one")); }

// A room of two, its guest the last client.
void RoomOfTwo(ServerUnderTest& server, Clients& clients) {
  clients.push_back(server.Clients().Greeted("host"));
  RelayRoomFixture::Create(*clients.back(), "metrics room");
  // The guest can join only once the room exists. It goes in last so that clients.back() is the
  // member who is not the master, which the not-master case depends on.
  clients.push_back(server.Clients().Greeted("guest"));
  ASSERT_NE(RelayRoomFixture::Join(*clients.back(), "metrics room"), 0);
}

// A greeted client's `bytes`, then the error report that answers them.
std::function<void(ServerUnderTest&, Clients&)> GreetedSends(std::vector<uint8_t> bytes) {
  // Copies the bytes, because the test runs after GreetedSends has returned.
  return [bytes](ServerUnderTest& server, Clients& clients) {
    Greet(server, clients);
    clients.back()->SendBytes(bytes);
    // Waiting for the report means the server has dealt with the bytes before the scrapes begin.
    ASSERT_TRUE(clients.back()->Take<r::ErrorReport>());
  };
}

// For this counter the family and its samples share one name, so it fills both fields of a case.
const std::string kRefusals = "plunkfield_relay_refusals_total";

// Each row runs against a server of its own, so no row sees another's traffic. Rows without labels
// add up every sample of that name; rows with a kind pick out one reason for refusal, so a refusal
// counted under a different kind leaves the row failing.
INSTANTIATE_TEST_SUITE_P(
    Traffic, MetricsTrafficTest,
    ::testing::Values(
        // Hello in, Welcome out: ENet's own control packets are not counted.
        TrafficCase{"HandshakeIsOnePacketIn", Greet, "plunkfield_relay_received_packets_total",
                    "plunkfield_relay_received_packets_total", {}, 1},
        TrafficCase{"HandshakeIsOnePacketOut", Greet, "plunkfield_relay_sent_packets_total",
                    "plunkfield_relay_sent_packets_total", {}, 1},
        TrafficCase{"AGreetedClientIsAConnection", Greet, "plunkfield_relay_connections", "plunkfield_relay_connections",
                    {}, 1},
        TrafficCase{"ARoomOfTwoIsOneRoom", RoomOfTwo, "plunkfield_relay_rooms", "plunkfield_relay_rooms", {}, 1},
        TrafficCase{"ARoomOfTwoIsTwoPlayers", RoomOfTwo, "plunkfield_relay_players", "plunkfield_relay_players", {}, 2},
        TrafficCase{"GarbledBytesAreMalformed", GreetedSends({0xff, 0x00, 0x13, 0x37}), kRefusals, kRefusals,
                    {{"kind", "malformed"}}, 1},
        TrafficCase{"TheGuestClosingTheRoomIsNotMaster",
                    [](ServerUnderTest& server, Clients& clients) {
                      RoomOfTwo(server, clients);
                      clients.back()->Send(r::SetRoomOpen{false});
                      ASSERT_TRUE(clients.back()->Take<r::ErrorReport>());
                    },
                    kRefusals, kRefusals, {{"kind", "not-master"}}, 1},
        TrafficCase{"ALobbyRequestBeforeHelloIsNotGreeted",
                    [](ServerUnderTest& server, Clients& clients) {
                      // Built straight from the port and not through Greeted, so the lobby request
                      // is the first thing this case sends.
                      clients.push_back(std::make_unique<RelayTestClient>(server.RelayPort()));
                      clients.back()->Send(r::JoinLobby{});
                      ASSERT_TRUE(clients.back()->Take<r::ErrorReport>());
                    },
                    kRefusals, kRefusals, {{"kind", "not-greeted"}}, 1},
        TrafficCase{"AnAccountRequestThatIsNoJsonIsABadRequest",
                    [](ServerUnderTest& server, Clients&) {
                      // Goes over HTTP, so it needs no relay client and leaves the vector empty.
                      EXPECT_EQ(server.Post("/v1/accounts/login", "{not json"), 400);
                    },
                    "plunkfield_account_refusals_total", "plunkfield_account_refusals_total", {{"kind", "bad-request"}},
                    1}),
    [](const auto& info) { return info.param.name; });

TEST_F(MetricsEndpointTest, HealthCountsTheWorkers) {
  ServerUnderTest server(3);
  EXPECT_EQ(nlohmann::json::parse(server.Get("/health")).at("relay").at("workers"), 3);
}

// One worker: with more, the room would be placed on the idle one, reached through a seat.
TEST_F(MetricsEndpointTest, HealthReportsTheRelaysRoomsAndPlayers) {
  ServerUnderTest server(1);
  Clients clients;
  RoomOfTwo(server, clients);
  nlohmann::json relay;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  // One answer at least is needed to fill `relay`. Only the players are waited for, as the guest's
  // arrival completes the scene; the three figures below are then read from that same answer.
  do {
    relay = nlohmann::json::parse(server.Get("/health")).at("relay");
  } while (relay.at("players") != 2 && std::chrono::steady_clock::now() < until);
  EXPECT_EQ(relay.at("rooms"), 1);
  EXPECT_EQ(relay.at("players"), 2);
  EXPECT_EQ(relay.at("connections"), 2);
}

}  // namespace
}  // namespace server::testing
