// The pile of cash: a frame with 1000 notes on it (with its median, 99th percentile and heaviest
// time); the frames in which it grows from empty to 1000
// notes, once it has held them all and the first time after the level loads; the frames in which
// it is spent from the bottom as on the money slide, its notes dropping onto the ground under
// physics; and the copy of one note, which is how a pile makes its notes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "allocation_counter.h"
#include "frame_times.h"
#include "pickups/cash_controller.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"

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
                   "override": {"CashController": {"totalCash": 0, "MaxCashLimit": 1000}}}]})",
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

// The first growth of a pile just loaded: whatever notes the pile has not made at load it makes
// in these frames. Reports the slowest frame beside the average.
void BM_CashPileFirstGrowthAfterLoad(benchmark::State& state) {
  uint64_t allocations = 0;
  int64_t frames = 0;
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<PileWorld>();
    if (!w->load()) {
      state.SkipWithError("the pile did not load");
      return;
    }
    state.ResumeTiming();
    const uint64_t before = bench::AllocationCount();
    w->pile->totalCash = 5000;
    while (w->pile->TotalCashObjOnHand < 1000) {
      const auto start = std::chrono::steady_clock::now();
      w->loop.frames(1);
      slowest = std::max(slowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      ++frames;
    }
    allocations += bench::AllocationCount() - before;
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["slowest frame us"] = benchmark::Counter(slowest);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_CashPileFirstGrowthAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// A pile of 1000 notes spent from the bottom within two seconds, as the money slide spends the
// bride's: each note taken leaves the pile with a body and a box and falls onto the ground under
// it, where it lies for two seconds. The frames of the spending and of the two seconds after it,
// with their median, 99th percentile and heaviest time, and their heap allocations.
void BM_CashPileSpentFromTheBottom(benchmark::State& state) {
  constexpr int kSpendFrames = 120, kAfterFrames = 150;
  uint64_t allocations = 0;
  int64_t frames = 0;
  bench::FrameTimes frameTimes;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<PileWorld>();
    if (!w->load() || !w->settleAt(5000, 1000)) {
      state.SkipWithError("the pile did not fill");
      return;
    }
    platform::GameObject* ground = w->world.CreateObject("Ground");
    ground->transform()->setPosition(platform::Vec3(0, -0.5f, 0));
    ground->AddComponent<platform::BoxCollider>()->size = platform::Vec3(10, 1, 10);
    // As on the slide, the notes leave the pile's own trigger box behind (the bride's is lifted
    // above them there).
    w->pile->GetComponent<platform::BoxCollider>()->setEnabled(false);
    w->pile->RemoveFromBottom = true;
    w->pile->speed = 100;
    state.ResumeTiming();
    for (int frame = 0; frame < kSpendFrames + kAfterFrames; ++frame) {
      w->pile->totalCash = 5000 * std::max(kSpendFrames - frame, 0) / kSpendFrames;
      const uint64_t before = bench::AllocationCount();
      const auto start = bench::FrameTimes::Clock::now();
      w->loop.frames(1);
      const auto end = bench::FrameTimes::Clock::now();
      allocations += bench::AllocationCount() - before;
      frameTimes.add(end - start);
      ++frames;
    }
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  frameTimes.report(state);
}
BENCHMARK(BM_CashPileSpentFromTheBottom)->Unit(benchmark::kMillisecond)->Iterations(5);

// One copy of the pile's note template (an object with a child, five components in all).
void BM_CashNoteCopy(benchmark::State& state) {
  PileWorld w;
  if (!w.load()) {
    state.SkipWithError("the pile did not load");
    return;
  }
  platform::Transform* pileTransform = w.pile->transform();
  const platform::GameObject* note = w.pile->CashPrefeb.get();
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    benchmark::DoNotOptimize(platform::Instantiate(note, pileTransform));
    allocations += bench::AllocationCount() - before;
  }
  state.counters["allocs/copy"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CashNoteCopy)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
