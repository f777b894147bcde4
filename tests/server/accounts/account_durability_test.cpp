// Every write the server answered "Success" survives a SIGKILL of the server at a random moment,
// with writers busy on it, over many kills; once on SQLite and once on PostgreSQL.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/account_server.h"

namespace account_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int kWriters = 6;
constexpr int kKills = 25;
const std::string kPassword = "5d62675xgy2j5b79i4867s917105t885Uxq0i1";

std::string WriterName(int writer) { return "writer-" + std::to_string(writer); }

// Writes 1, 2, 3, ... as the data of its own account, over one kept-alive connection to whichever
// server is up, and remembers the last value answered 200.
class Writer {
 public:
  // Keeps a reference to the test's port, not a copy, so a restart on another port reaches the
  // running writer. The atomic must therefore outlive the Writer and its thread.
  Writer(int index, const std::atomic<uint16_t>& port) : _name(WriterName(index)), _port(port) {}

  void Run(const std::atomic<bool>& stop) {
    uint16_t connectedPort = 0;
    std::unique_ptr<httplib::Client> client;
    while (!stop) {
      const uint16_t port = _port;
      // The start value 0 matches no listening port, so the first pass builds a client. After that
      // the connection is kept until the test publishes another port.
      if (port != connectedPort) {
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(true);
        client->set_connection_timeout(1s);
        client->set_read_timeout(5s);
        connectedPort = port;
      }
      // Counted before the request goes out, so Sent() is never behind what the server may have
      // stored. A failed value is not retried. If 7 was answered and 8 was under way at the kill,
      // finding 7 or 8 are both right.
      const int64_t value = ++_sent;
      // The account's data has to be a JSON string, so the inner object is dumped to text first.
      const json body = {{"name", _name}, {"password", kPassword}, {"data", json({{"n", value}}).dump()}};
      const httplib::Result result = client->Post("/v1/accounts/data/write", body.dump(), "application/json");
      if (result && result->status == 200) {
        _answered = value;
      } else {
        std::this_thread::sleep_for(2ms);  // the server is down or restarting
      }
    }
  }

  const std::string& Name() const { return _name; }
  int64_t Answered() const { return _answered; }
  int64_t Sent() const { return _sent; }

 private:
  std::string _name;
  const std::atomic<uint16_t>& _port;
  // Atomic because the test thread reads both counters while Run is still counting.
  std::atomic<int64_t> _sent{0};
  std::atomic<int64_t> _answered{0};
};

class AccountDurabilityTest : public ::testing::TestWithParam<test_support::AccountBackEnd> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine lacking the back end reports
    // a skip, not a failure.
    if (const auto missing = test_support::AccountBackEndMissing(GetParam())) GTEST_SKIP() << *missing;
  }
};

TEST_P(AccountDurabilityTest, EveryAnsweredWriteOutlivesKillsAtRandomMoments) {
  test_support::AccountServer server(GetParam(), {"--accounts-requests-per-second", "1000000"});
  for (int writer = 0; writer < kWriters; ++writer) {
    ASSERT_EQ(server.Post("/v1/accounts/register", json({{"name", WriterName(writer)}, {"password", kPassword},
                                                          {"data", ""}}))
                  .status,
              201);
  }
  std::atomic<uint16_t> port = server.Port();
  std::atomic<bool> stop = false;
  // Held by pointer so that each Writer stays at its address while the vector grows; the threads
  // hold references to them.
  std::vector<std::unique_ptr<Writer>> writers;
  std::vector<std::thread> threads;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.push_back(std::make_unique<Writer>(writer, port));
    threads.emplace_back([&stop, &writer = *writers.back()] { writer.Run(stop); });
  }

  const unsigned seed = std::random_device{}();
  // Puts the seed into each failure message, so the same series of delays can be drawn again.
  SCOPED_TRACE("kill moments from seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> runMilliseconds(20, 250);
  int64_t answeredBefore = 0;
  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    std::this_thread::sleep_for(std::chrono::milliseconds(runMilliseconds(random)));
    server.Kill();
    // Every 200 a writer has seen by now was sent before the process died.
    std::vector<int64_t> answered;
    int64_t answeredNow = 0;
    // This snapshot has to be taken before Start(). Answers from the restarted server would
    // otherwise raise the lower bound above what the kill put to the test.
    for (const auto& writer : writers) {
      answered.push_back(writer->Answered());
      answeredNow += answered.back();
    }
    // The sum over all writers must grow between kills. Otherwise the kill hit a server that had
    // answered nothing new, and the round would prove nothing.
    EXPECT_GT(answeredNow, answeredBefore) << "no write was answered before kill " << kill;
    answeredBefore = answeredNow;
    server.Start();
    // From here the writers connect to the new server and write again, so the reads below race
    // with them. That is why the value is checked against a range, not for equality.
    port = server.Port();
    for (int writer = 0; writer < kWriters; ++writer) {
      const test_support::AccountAnswer read =
          server.Post("/v1/accounts/data/read", json({{"name", WriterName(writer)}, {"password", kPassword}}));
      ASSERT_EQ(read.status, 200) << "after kill " << kill;
      // Parsing without exceptions turns bad text into a discarded value, for which contains() is
      // false, so the assertion can print the body.
      const json data = json::parse(read.body["data"].get<std::string>(), nullptr, false);
      ASSERT_TRUE(data.contains("n")) << read.body.dump();
      // The last answered value, or one the writer sent after it.
      EXPECT_GE(data["n"].get<int64_t>(), answered[writer])
          << WriterName(writer) << " lost an answered write at kill " << kill;
      // Sent() is read after the answer arrived, so it covers each value the read could have seen.
      EXPECT_LE(data["n"].get<int64_t>(), writers[writer]->Sent()) << WriterName(writer);
    }
  }
  // Must come before the joins, as Run returns only once it sees the flag.
  stop = true;
  for (std::thread& thread : threads) thread.join();
  RecordProperty("answered_writes", std::to_string(answeredBefore));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, AccountDurabilityTest, ::testing::ValuesIn(test_support::kAccountBackEnds),
                         [](const auto& info) { return std::string(test_support::AccountBackEndName(info.param)); });

}  // namespace
}  // namespace account_test
