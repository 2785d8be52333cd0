// Copies of a live tree bigger than a cash note: the money finish of the cash levels (41 objects:
// its strips, its slide and the notes' landing places, with colliders, renderers and game
// components). And a pool's worth of cash notes (an object with a child, five components in all)
// made one after the other by one copier, as the bride's pile fills its pool. The copies go under
// an inactive holder, so that they are made and not woken: what is measured is the copy itself.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

void BM_CopyOfTheMoneyFinish(benchmark::State& state) {
  platform::Log::SetEcho(platform::LogLevel::Error);
  platform::World world;
  platform::GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  const platform::Template source = platform::Content::LoadTemplate("prefabs/track/money_finish");
  const platform::GameObject* original = source ? platform::Content::Instantiate(world, source, holder->transform()) : nullptr;
  if (!original) {
    state.SkipWithError("the money finish did not load");
    return;
  }
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    benchmark::DoNotOptimize(platform::Content::Instantiate(world, *original, holder->transform()));
    allocations += bench::AllocationCount() - before;
  }
  state.counters["allocs/copy"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CopyOfTheMoneyFinish)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_PoolOfNotesCopied(benchmark::State& state) {
  constexpr int kNotes = 1000;
  platform::Log::SetEcho(platform::LogLevel::Error);
  platform::World world;
  platform::GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  const platform::Template source = platform::Content::LoadTemplate("prefabs/pickups/note");
  const platform::GameObject* note = source ? platform::Content::Instantiate(world, source, holder->transform()) : nullptr;
  if (!note) {
    state.SkipWithError("the note did not load");
    return;
  }
  platform::GameObject* pool = world.CreateObject("Pool", holder->transform());
  for (auto _ : state) {
    platform::Content::TreeCopies copies(world);
    for (int i = 0; i < kNotes; ++i) benchmark::DoNotOptimize(copies.Instantiate(*note, pool->transform()));
    state.PauseTiming();
    while (pool->transform()->childCount() > 0) world.DestroyImmediate(pool->transform()->GetChild(0)->gameObject());
    world.Step(0);
    state.ResumeTiming();
  }
  state.counters["s/note"] = benchmark::Counter(static_cast<double>(kNotes) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PoolOfNotesCopied)->Unit(benchmark::kMillisecond);

}  // namespace
