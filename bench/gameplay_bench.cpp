// One frame of the gameplay scene while the bride runs: the frame's cost (with its median, 99th
// percentile and heaviest time) and its heap allocations.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "frame_times.h"
#include "app/game_session.h"
#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_manager.h"
#include "platform/ui/event_system.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "runner/player_movement.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Loads the gameplay scene and taps to start the run; true once she is running.
bool startRun(app::GameSession& session) {
  if (!session.Start("GamePlay")) return false;
  auto& events = session.world().system<platform::EventSystem>();
  const platform::Vec2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.35f};
  events.PointerDown(centre);
  session.Step(kFrame);
  events.PointerUp(centre);
  for (int i = 0; i < 60; ++i) session.Step(kFrame);  // the level's content has loaded, she is at speed
  game::GameManager* manager = game::GameManager::Instance();
  return manager && manager->Player && !manager->Player->TempStop;
}

void BM_GameplayFrameWhileRunning(benchmark::State& state) {
  platform::Log::SetEcho(platform::LogLevel::Error);
  app::SessionOptions options;
  options.inMemory = true;
  app::GameSession session(options);
  if (!startRun(session)) {
    state.SkipWithError("the run did not start");
    return;
  }
  uint64_t allocations = 0;
  int64_t frames = 0;
  bench::FrameTimes frameTimes;
  for (auto _ : state) {
    game::GameManager* manager = game::GameManager::Instance();
    if (!manager->Player || manager->Player->TempStop) {  // the level ended: run it again
      state.PauseTiming();
      startRun(session);
      state.ResumeTiming();
    }
    const uint64_t before = bench::AllocationCount();
    const auto start = bench::FrameTimes::Clock::now();
    session.Step(kFrame);
    const auto end = bench::FrameTimes::Clock::now();
    allocations += bench::AllocationCount() - before;
    frameTimes.add(end - start);  // after the count: the list of times grows now and then
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  frameTimes.report(state);
}
BENCHMARK(BM_GameplayFrameWhileRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
