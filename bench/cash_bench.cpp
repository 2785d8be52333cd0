// The pile of cash: a frame with 1000 notes on it (with its median, 99th percentile and heaviest
// time), and the frames in which it grows from empty to 1000 notes (notes come from the pile's pool
// once it has made them).
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "frame_times.h"
#include "pickups/cash_controller.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct PileWorld {
  platform::World world;
  platform::FrameLoop loop{world, kFrame};
  game::CashController* pile = nullptr;

  bool load() {
    platform::Log::SetEcho(platform::LogLevel::Error);
    auto error = platform::Content::LoadSceneText(
        world, R"({"objects": [{"template": "prefabs/pickups/cash_pile", "name": "Pile",
                   "override": {"CashController": {"totalCash": 0}}}]})",
        "scenes/cash_bench.json");
    if (error) return false;
    pile = world.FindObjectOfType<game::CashController>();
    return pile != nullptr;
  }
  bool settleAt(int cash, int notes) {
    pile->totalCash = cash;
    return loop.until([&] { return pile->TotalCashObjOnHand == notes; }, 120) && (loop.frames(90), true);
  }
};

void BM_CashFrameWith1000Notes(benchmark::State& state) {
  PileWorld w;
  if (!w.load() || !w.settleAt(5000, 1000)) {
    state.SkipWithError("the pile did not fill");
    return;
  }
  uint64_t allocations = 0;
  int64_t frames = 0;
  bench::FrameTimes frameTimes;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    const auto start = bench::FrameTimes::Clock::now();
    w.loop.frames(1);
    const auto end = bench::FrameTimes::Clock::now();
    allocations += bench::AllocationCount() - before;
    frameTimes.add(end - start);  // after the count: the list of times grows now and then
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  frameTimes.report(state);
}
BENCHMARK(BM_CashFrameWith1000Notes)->Unit(benchmark::kMicrosecond);

void BM_CashPileGrowsFrom0To1000Notes(benchmark::State& state) {
  PileWorld w;
  if (!w.load() || !w.settleAt(5000, 1000) || !w.settleAt(0, 0)) {  // the pool holds 1000 notes
    state.SkipWithError("the pile did not fill and empty");
    return;
  }
  uint64_t allocations = 0;
  int64_t frames = 0, growths = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    w.pile->totalCash = 5000;
    while (w.pile->TotalCashObjOnHand < 1000) {
      w.loop.frames(1);
      ++frames;
    }
    allocations += bench::AllocationCount() - before;
    ++growths;
    state.PauseTiming();
    w.settleAt(0, 0);
    state.ResumeTiming();
  }
  state.counters["frames/growth"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(growths));
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_CashPileGrowsFrom0To1000Notes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
