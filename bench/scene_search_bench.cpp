// Looking components up in a scene of 3000 objects: single lookups by type (the one wanted made
// last, and a base class asked for), and a frame in which a handful of components look others up
// each Update, as game code reaching its managers and counting pickups does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_counter.h"
#include "platform/core/world.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::World;

constexpr int kObjects = 3000;

class Scenery : public Component {
  AISLE_COMPONENT(Scenery)
};
class Pickup : public Component {
  AISLE_COMPONENT(Pickup)
};
class GoldPickup : public Pickup {
  AISLE_COMPONENT(GoldPickup)
};
class Manager : public Component {
  AISLE_COMPONENT(Manager)
};

// Looks up the manager and counts the active pickups every frame, into a list it keeps.
class Seeker : public Component {
  AISLE_COMPONENT(Seeker)

 public:
  Manager* manager = nullptr;
  size_t pickups = 0;
  void Update() override {
    manager = world().FindObjectOfType<Manager>();
    world().FindObjectsOfType(found_);
    pickups = found_.size();
  }

 private:
  std::vector<Pickup*> found_;
};

// 3000 objects in groups of ten under a parent: scenery, every tenth object a pickup (every
// hundredth a gold one, and every other group inactive), eight seekers, and the manager last.
struct SearchScene {
  World world;
  SearchScene() {
    GameObject* group = nullptr;
    for (int i = 0; i < kObjects - 9; ++i) {
      if (i % 10 == 0) {
        group = world.CreateObject("Group" + std::to_string(i / 10));
        group->SetActive(i % 20 == 0);
        group->AddComponent<Scenery>();
        continue;
      }
      GameObject* object = world.CreateObject("Object" + std::to_string(i), group->transform());
      object->AddComponent<Scenery>();
      if (i % 10 == 5) {
        if (i % 100 == 5) {
          object->AddComponent<GoldPickup>();
        } else {
          object->AddComponent<Pickup>();
        }
      }
    }
    for (int i = 0; i < 8; ++i) world.CreateObject("Seeker" + std::to_string(i))->AddComponent<Seeker>();
    world.CreateObject("Manager")->AddComponent<Manager>();
    world.Step(1.0 / 60);
  }
};

void BM_FindObjectOfTypeMadeLastIn3000Objects(benchmark::State& state) {
  SearchScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(scene.world.FindObjectOfType<Manager>());
}
BENCHMARK(BM_FindObjectOfTypeMadeLastIn3000Objects)->Unit(benchmark::kMicrosecond);

void BM_FindObjectsOfBaseTypeIn3000Objects(benchmark::State& state) {
  SearchScene scene;
  std::vector<Pickup*> found;
  for (auto _ : state) {
    scene.world.FindObjectsOfType(found, true);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_FindObjectsOfBaseTypeIn3000Objects)->Unit(benchmark::kMicrosecond);

void BM_FrameOfEightSeekersIn3000Objects(benchmark::State& state) {
  SearchScene scene;
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    scene.world.Step(1.0 / 60);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameOfEightSeekersIn3000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
