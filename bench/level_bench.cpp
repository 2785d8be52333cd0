// Whole levels as `aisle sim --level G.S --bot smart` plays them, one benchmark per level of the
// catalogue: the set-up (the catalogue read and the scene load), the run with the smart bot and the
// ending, until the level is complete or failed, all through the sim's own session loop. Counters:
// the simulated frames per real second and the real-time factor (simulated seconds per real second)
// of the whole, the set-up's share, and of the frames alone their mean, median, 99th percentile and
// heaviest time, their heap allocations, and how many of them allocated at all.
// And the gameplay scene's load on its own, its teardown on its own, a level's whole set-up on its
// own, and a run of no frames from its start to its end.
#include "level_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/catalogue.h"
#include "app/game_session.h"
#include "app/session_loop.h"
#include "frame_times.h"
#include "platform/core/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far more than any level takes: a run still going then is reported as an error.
constexpr double kMostSeconds = 300;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_Level(benchmark::State& state, int group, int subLevel) {
  app::RunOptions options;
  options.level = {group, subLevel};
  options.bot = "smart";
  app::SessionOptions session;
  session.inMemory = true;
  app::LoopRules rules;
  rules.command = "sim";

  bench::FrameTimes frameTimes;
  int64_t frames = 0, allocatingFrames = 0;
  uint64_t allocations = 0;
  double setUpSeconds = 0, wholeSeconds = 0, frameSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    app::SessionLoop loop(options, session, rules);
    std::ostringstream errors;
    if (!loop.Open(errors) || !loop.Start(errors)) {
      state.SkipWithError(errors.str().c_str());
      return;
    }
    platform::Log::SetEcho(platform::LogLevel::Error);
    const Clock::time_point started = Clock::now();
    setUpSeconds += seconds(started - start);
    const int64_t most = static_cast<int64_t>(kMostSeconds / loop.frameSeconds());
    int64_t frame = 0;
    for (; frame < most && loop.recorder().outcome() == "running"; ++frame) {
      const uint64_t before = bench::AllocationCount();
      const Clock::time_point t0 = Clock::now();
      loop.Frame();
      const Clock::time_point t1 = Clock::now();
      const uint64_t made = bench::AllocationCount() - before;
      frameTimes.add(t1 - t0);  // after the count: the list of times grows now and then
      allocations += made;
      allocatingFrames += made > 0;
    }
    if (loop.recorder().outcome() == "running") {
      state.SkipWithError("the level neither ended nor failed");
      return;
    }
    frames += frame;
    frameSeconds = loop.frameSeconds();
    wholeSeconds += seconds(Clock::now() - start);
  }
  const double f = static_cast<double>(frames);
  state.counters["frames"] = f / static_cast<double>(state.iterations());
  state.counters["fps"] = f / wholeSeconds;
  state.counters["x_realtime"] = f * frameSeconds / wholeSeconds;
  state.counters["setup_ms"] = setUpSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["us/frame"] = (wholeSeconds - setUpSeconds) * 1e6 / f;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / f;
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames) / static_cast<double>(state.iterations());
  frameTimes.report(state);
}

void BM_GamePlaySceneLoad(benchmark::State& state) {
  platform::Log::SetEcho(platform::LogLevel::Error);
  app::SessionOptions options;
  options.inMemory = true;
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      app::GameSession session(options);
      state.ResumeTiming();
      const uint64_t before = bench::AllocationCount();
      if (!session.Start("GamePlay")) {
        state.SkipWithError("the gameplay scene did not load");
        return;
      }
      allocations += bench::AllocationCount() - before;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["allocs/load"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GamePlaySceneLoad)->Unit(benchmark::kMillisecond);

// The set-up of a level's run alone, as BM_Level times it: the session opened (the catalogue read,
// the level chosen) and started (the gameplay scene loaded), up to the first frame.
void BM_SessionSetUp(benchmark::State& state) {
  platform::Log::SetEcho(platform::LogLevel::Error);
  app::RunOptions options;
  options.level = {1, 1};
  options.bot = "smart";
  app::SessionOptions session;
  session.inMemory = true;
  app::LoopRules rules;
  rules.command = "sim";
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    auto loop = std::make_unique<app::SessionLoop>(options, session, rules);
    std::ostringstream errors;
    if (!loop->Open(errors) || !loop->Start(errors)) {
      state.SkipWithError(errors.str().c_str());
      return;
    }
    allocations += bench::AllocationCount() - before;
    state.PauseTiming();
    loop.reset();
    platform::Log::SetEcho(platform::LogLevel::Error);
    state.ResumeTiming();
  }
  state.counters["allocs/setup"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SessionSetUp)->Unit(benchmark::kMillisecond);

// The gameplay scene torn down, as a level's end does before it loads the next: every object of the
// scene destroyed (disabled, told it is destroyed, its systems told) and the garbage collected.
void BM_GamePlaySceneTeardown(benchmark::State& state) {
  platform::Log::SetEcho(platform::LogLevel::Error);
  app::SessionOptions options;
  options.inMemory = true;
  for (auto _ : state) {
    state.PauseTiming();
    {
      app::GameSession session(options);
      if (!session.Start("GamePlay")) {
        state.SkipWithError("the gameplay scene did not load");
        return;
      }
      platform::World& world = session.world();
      state.ResumeTiming();
      world.DestroyScene(world.activeScene());
      world.Step(0);  // the end of a frame: the destroyed objects collected
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GamePlaySceneTeardown)->Unit(benchmark::kMillisecond);

// A run of no frames from its start to its end, as `aisle sim --level 1.1 --seconds 0` makes it in
// the program (with a store in memory, which writes nothing to disk): the session opened and
// started, the run finished and its report written, and the session torn down (every object
// destroyed, then the world taken apart).
void BM_SessionStartToEnd(benchmark::State& state) {
  platform::Log::SetEcho(platform::LogLevel::Error);
  app::RunOptions options;
  options.level = {1, 1};
  app::SessionOptions session;
  session.inMemory = true;
  app::LoopRules rules;
  rules.command = "sim";
  for (auto _ : state) {
    auto loop = std::make_unique<app::SessionLoop>(options, session, rules);
    std::ostringstream errors;
    if (!loop->Open(errors) || !loop->Start(errors)) {
      state.SkipWithError(errors.str().c_str());
      return;
    }
    loop->Finish(errors);
    std::string report = loop->recorder().ReportText(loop->session());
    benchmark::DoNotOptimize(report);
    loop.reset();
    state.PauseTiming();
    platform::Log::SetEcho(platform::LogLevel::Error);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SessionStartToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

namespace bench {

void RegisterLevelBenchmarks() {
  platform::Log::SetEcho(platform::LogLevel::Error);
  std::string error;
  const std::vector<app::CatalogueEntry> catalogue = app::ReadCatalogue(error);
  if (catalogue.empty()) {
    benchmark::RegisterBenchmark("BM_Level", [error](benchmark::State& state) {
      for (auto _ : state) state.SkipWithError(("no catalogue: " + error).c_str());
    });
    return;
  }
  for (const app::CatalogueEntry& entry : catalogue) {
    const std::string name = "BM_Level/" + std::to_string(entry.group) + "." + std::to_string(entry.subLevel) +
                             "/" + entry.path.substr(entry.path.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(name.c_str(), BM_Level, entry.group, entry.subLevel)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
