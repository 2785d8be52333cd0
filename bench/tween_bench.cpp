#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/scene/tween.h"
#include "platform/core/world.h"

namespace {

using namespace platform;

// A scene full of running tweens: a move, a scale with an update callback, and a value tween on
// each of n objects, all looping for ever. One iteration is one frame at 60 frames a second.
void TweenFrameSteady(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  float sink = 0;
  int updates = 0;
  for (int i = 0; i < n; ++i) {
    Transform* t = world.CreateObject("Box " + std::to_string(i))->transform();
    Tween::Move(t, Vec3(static_cast<float>(i), 1, 5), 1.0f).SetLoops(-1, LoopType::Yoyo);
    Tween::Scale(t, 1.5f, 0.7f).SetEase(Ease::OutBack).SetLoops(-1).OnUpdate([&updates] { ++updates; });
    Tween::Float(0, 1, 0.4f, [&sink](float v) { sink += v; }).SetTarget(t).SetLoops(-1, LoopType::Yoyo);
  }
  for (int i = 0; i < 10; ++i) world.Step(1.0 / 60.0);  // past the first frames' set-up
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    world.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(sink);
  }
  state.counters["tweens"] = 3.0 * n;
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(TweenFrameSteady)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// A short tween started on each of 16 objects every frame (pops and pulses): what a new tween
// costs, creation to its end.
void TweenCreateEachFrame(benchmark::State& state) {
  World world;
  std::vector<Transform*> boxes;
  for (int i = 0; i < 16; ++i) boxes.push_back(world.CreateObject("Pop " + std::to_string(i))->transform());
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    for (Transform* t : boxes) Tween::Scale(t, 1.2f, 0.1f).SetEase(Ease::OutBounce);
    world.Step(1.0 / 60.0);
  }
  state.counters["allocs/tween"] = static_cast<double>(bench::AllocationCount() - before) /
                                   static_cast<double>(state.iterations() * boxes.size());
}
BENCHMARK(TweenCreateEachFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
