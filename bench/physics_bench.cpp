#include <benchmark/benchmark.h>

#include <deque>
#include <utility>
#include <vector>

#include "allocation_counter.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/world.h"

namespace {

using platform::BoxCollider;
using platform::GameObject;
using platform::Rigidbody;
using platform::Vec3;
using platform::World;

constexpr float kStep = 0.02f;
constexpr int kTiles = 100;  // ground tiles of 2 units: a track 200 units long
constexpr float kTrackEnd = 2.0f * kTiles - 1;

BoxCollider* addBox(GameObject* object, Vec3 size, bool trigger, Vec3 center = Vec3(0, 0, 0)) {
  auto* box = object->AddComponent<BoxCollider>();
  box->size = size;
  box->center = center;
  box->isTrigger = trigger;
  return box;
}

// A level's worth of colliders: 100 ground tiles, 50 gates and 50 pickups (200 boxes), and the
// bride as a dynamic body standing on the ground at the start.
Rigidbody* buildTrack(World& world) {
  for (int i = 0; i < kTiles; ++i) {
    GameObject* tile = world.CreateObject("Tile");
    tile->transform()->setPosition(Vec3(0, -0.5f, 2.0f * static_cast<float>(i)));
    addBox(tile, Vec3(4, 1, 2), false);
  }
  for (int i = 0; i < 50; ++i) {
    GameObject* gate = world.CreateObject("Gate");
    gate->transform()->setPosition(Vec3(0, 0, 10.0f + 4.0f * static_cast<float>(i)));
    addBox(gate, Vec3(4.25f, 1, 0.15f), true, Vec3(0, 0.5f, 0));
    GameObject* pickup = world.CreateObject("Pickup");
    pickup->transform()->setPosition(Vec3(i % 2 ? 1.0f : -1.0f, 0.5f, 12.0f + 4.0f * static_cast<float>(i)));
    addBox(pickup, Vec3(0.5f, 0.5f, 0.5f), true);
  }
  GameObject* player = world.CreateObject("Player");
  player->setTag("Player");
  player->transform()->setPosition(Vec3(0, 0.0f, 1));
  auto* body = player->AddComponent<Rigidbody>();
  addBox(player, Vec3(0.6f, 1.8f, 0.6f), false, Vec3(0, 0.9f, 0));
  return body;
}

// One fixed step of a settled scene: the bride stands on the ground (gravity pulls her in, the
// ground pushes her out) among 200 boxes, nothing enters or leaves. Should allocate nothing.
void PhysicsStepStanding(benchmark::State& state) {
  World world;
  Rigidbody* bride = buildTrack(world);
  platform::PhysicsWorld& physics = world.system<platform::PhysicsWorld>();
  for (int i = 0; i < 50; ++i) physics.onFixedStep(kStep);  // settle onto the ground
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    physics.onFixedStep(kStep);
    benchmark::DoNotOptimize(bride->position());
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PhysicsStepStanding);

// One fixed step of a run: the bride runs down the track at 7 units a second on the ground,
// through gates and pickups (an enter and an exit every 0.3 s or so), and starts over at the end.
void PhysicsStepRunning(benchmark::State& state) {
  World world;
  Rigidbody* bride = buildTrack(world);
  platform::PhysicsWorld& physics = world.system<platform::PhysicsWorld>();
  for (int i = 0; i < 50; ++i) physics.onFixedStep(kStep);
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    bride->velocity.z = 7;
    physics.onFixedStep(kStep);
    if (bride->position().z > kTrackEnd) bride->MovePosition(Vec3(0, bride->position().y, 1));
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PhysicsStepRunning);

// The money slide at a cash level's end: one long ramp under the whole track and a stair of nine
// solid steps, with a pile of 300 notes (dynamic bodies with thin boxes). Every other note is thrown
// up with an impulse of 5 each second, so that at any step some rise, some fall and some lie still.
void PhysicsStepFallingNotes(benchmark::State& state) {
  World world;
  GameObject* ramp = world.CreateObject("Ramp");
  ramp->transform()->setPosition(Vec3(0, -0.05f, 92.5f));
  addBox(ramp, Vec3(4, 0.1f, 205), false);
  for (int i = 0; i < 9; ++i) {
    GameObject* stair = world.CreateObject("Step");
    float height = 0.25f + 0.1f * static_cast<float>(i);
    stair->transform()->setPosition(Vec3(0, height / 2, 153.8f + 1.6f * static_cast<float>(i)));
    addBox(stair, Vec3(4, height, 1.6f), false);
  }
  std::vector<Rigidbody*> notes;
  for (int i = 0; i < 300; ++i) {
    GameObject* note = world.CreateObject("Note");
    float x = static_cast<float>(i % 10) * 0.35f - 1.6f;
    float y = 1.5f + 0.05f * static_cast<float>(i / 30);
    float z = 153.5f + static_cast<float>(i / 10 % 3) * 5.0f + static_cast<float>(i % 7) * 0.3f;
    note->transform()->setPosition(Vec3(x, y, z));
    notes.push_back(note->AddComponent<Rigidbody>());
    addBox(note, Vec3(0.3f, 0.05f, 0.5f), false);
  }
  platform::PhysicsWorld& physics = world.system<platform::PhysicsWorld>();
  int step = 0;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (step++ % 50 == 0) {
      for (size_t i = 0; i < notes.size(); i += 2) notes[i]->AddForce(Vec3(0, 5, 0), platform::ForceMode::Impulse);
    }
    physics.onFixedStep(kStep);
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PhysicsStepFallingNotes);

// One fixed step while the bride's cash pile drops notes on the track: at every step four notes get
// a body and a thin box and fall, and the four that fell longest lose theirs again, so that about
// two hundred notes are in the air or lying on the ground at once, among the track's 200 boxes.
void PhysicsStepDroppingNotes(benchmark::State& state) {
  World world;
  buildTrack(world);
  std::vector<GameObject*> pile;
  for (int i = 0; i < 400; ++i) {
    GameObject* note = world.CreateObject("Note");
    note->transform()->setPosition(Vec3(static_cast<float>(i % 10) * 0.35f - 1.6f, 1.5f,
                                        5.0f + static_cast<float>(i / 10) * 0.6f));
    pile.push_back(note);
  }
  platform::PhysicsWorld& physics = world.system<platform::PhysicsWorld>();
  std::deque<std::pair<Rigidbody*, BoxCollider*>> falling;
  size_t next = 0;
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) {
      GameObject* note = pile[next++ % pile.size()];
      if (falling.size() >= 200) {
        auto [body, box] = falling.front();
        falling.pop_front();
        platform::DestroyImmediate(body);
        platform::DestroyImmediate(box);
      }
      note->transform()->setPosition(Vec3(note->transform()->position().x, 1.5f, note->transform()->position().z));
      auto* body = note->AddComponent<Rigidbody>();
      body->AddForce(Vec3(0, 5, 0), platform::ForceMode::Impulse);
      falling.emplace_back(body, addBox(note, Vec3(0.3f, 0.05f, 0.5f), false));
    }
    physics.onFixedStep(kStep);
  }
}
BENCHMARK(PhysicsStepDroppingNotes);

}  // namespace
