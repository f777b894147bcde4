// Resuming 10,000 live timed tasks in one frame, against calling 10,000 std::function callbacks
// doing the same work in the same run. Reported as counters: ns per frame of each, and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/runtime.h"

namespace {

constexpr int kTasks = 10000;

struct Host : engine::Component {};

engine::Task Ticker(int64_t* counter) {
  for (;;) {
    co_await engine::NextFrame();
    ++*counter;
  }
}

template <class F>
double NanosecondsPer(int rounds, F&& round) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) round();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The baseline loop has a function of its own, aligned, so that changes elsewhere in the program
// cannot move it across instruction fetch boundaries and shift the figure the ratio divides by.
[[gnu::noinline, gnu::aligned(64)]] void CallAll(std::vector<std::function<void()>>& callbacks) {
  for (auto& callback : callbacks) callback();
  benchmark::ClobberMemory();
}

void BM_ResumeTenThousandTasks(benchmark::State& state) {
  engine::Runtime runtime;
  Host& host = runtime.Scenes().CreateScene("Bench").CreateObject("host").AddComponent<Host>();
  int64_t taskCounter = 0;
  for (int i = 0; i < kTasks; ++i) host.StartTask("ticker", Ticker(&taskCounter));

  int64_t callbackCounter = 0;
  std::vector<std::function<void()>> callbacks;
  for (int i = 0; i < kTasks; ++i) callbacks.emplace_back([&callbackCounter] { ++callbackCounter; });

  double taskNs = 0, callbackNs = 0;
  constexpr int kRounds = 20;
  for (auto _ : state) {
    taskNs += NanosecondsPer(kRounds, [&] {
      runtime.Time().BeginFrame(engine::GameTime::kFrameSeconds);
      runtime.Tasks().ResumeDue();
    });
    callbackNs += NanosecondsPer(kRounds, [&] { CallAll(callbacks); });
  }
  benchmark::DoNotOptimize(taskCounter);
  benchmark::DoNotOptimize(callbackCounter);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["tasks_ns_per_frame"] = taskNs / iterations;
  state.counters["callbacks_ns_per_frame"] = callbackNs / iterations;
  state.counters["ratio"] = taskNs / callbackNs;
}
BENCHMARK(BM_ResumeTenThousandTasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
