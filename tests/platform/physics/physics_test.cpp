#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/physics/physics.h"
#include "platform/maths/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/world.h"

namespace platform {
namespace {

using Journal = std::vector<std::string>;

// Writes "Object:enter:Other" and "Object:exit:Other" into a shared journal, and can act on an enter.
class TriggerJournal : public Component {
  AISLE_COMPONENT(TriggerJournal)

 public:
  static inline Journal* journal = nullptr;
  std::function<void(TriggerJournal&, Collider&)> onEnter, onExit;

  void OnTriggerEnter(Collider& other) override {
    note("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerExit(Collider& other) override {
    note("exit", other);
    if (onExit) onExit(*this, other);
  }

 private:
  void note(const char* what, Collider& other) {
    if (journal) journal->push_back(name() + ":" + what + ":" + other.name());
  }
};
AISLE_REGISTER_COMPONENT(TriggerJournal)

// Moves its object each frame by its transform, the way the runner moves the bride.
class TrackRunner : public Component {
  AISLE_COMPONENT(TrackRunner)

 public:
  float speed = 0;
  void Update() override { transform()->Translate(Vec3(0, 0, speed * Time::deltaTime()), Space::World); }
};
AISLE_REGISTER_COMPONENT(TrackRunner)

// Holds a layer mask set in content.
class GroundProbe : public Component {
  AISLE_COMPONENT(GroundProbe)

 public:
  LayerMask layer;
  void Reflect(FieldVisitor& v) override { v("layer", layer); }
};
AISLE_REGISTER_COMPONENT(GroundProbe)

GameObject* make(World& w, const std::string& name, Vec3 position, Transform* parent = nullptr) {
  GameObject* object = w.CreateObject(name, parent);
  object->transform()->setPosition(position);
  return object;
}

BoxCollider* addBox(GameObject* object, Vec3 size, bool trigger = false, Vec3 center = Vec3(0, 0, 0)) {
  auto* b = object->AddComponent<BoxCollider>();
  b->size = size;
  b->center = center;
  b->isTrigger = trigger;
  return b;
}

Rigidbody* addBody(GameObject* object, bool kinematic, bool gravity = true) {
  auto* b = object->AddComponent<Rigidbody>();
  b->isKinematic = kinematic;
  b->useGravity = gravity;
  return b;
}

// A track gate as the gates build it: a thin trigger box 4.25 wide at z.
GameObject* makeGate(World& w, const std::string& name, float z, Transform* parent = nullptr) {
  GameObject* g = make(w, name, Vec3(0, 0, z), parent);
  addBox(g, Vec3(4.25f, 1, 0.15f), true, Vec3(0, 0.5f, 0));
  g->AddComponent<TriggerJournal>();
  return g;
}

// The bride: a kinematic body with a box, tagged "Player", running down +z.
GameObject* makeBride(World& w, Vec3 position = Vec3(0, 0, 0), float speed = 7) {
  GameObject* p = make(w, "Player", position);
  p->setTag("Player");
  addBody(p, true);
  addBox(p, Vec3(0.6f, 1.8f, 0.6f), false, Vec3(0, 0.9f, 0));
  p->AddComponent<TriggerJournal>();
  p->AddComponent<TrackRunner>()->speed = speed;
  return p;
}

void steps(World& w, int count) {  // one fixed step per frame
  for (int i = 0; i < count; ++i) w.Step(0.02);
}

// Moves its object half a unit down the track in each FixedUpdate, noting "fixed" and "update".
class StepPusher : public Component {
  AISLE_COMPONENT(StepPusher)

 public:
  void FixedUpdate() override {
    transform()->Translate(Vec3(0, 0, 0.5f), Space::World);
    TriggerJournal::journal->push_back("fixed");
  }
  void Update() override { TriggerJournal::journal->push_back("update"); }
};
AISLE_REGISTER_COMPONENT(StepPusher)

// Raises its object by `rise` in each FixedUpdate, as a lift would.
class Lifter : public Component {
  AISLE_COMPONENT(Lifter)

 public:
  float rise = 0;
  void FixedUpdate() override { transform()->Translate(Vec3(0, rise, 0), Space::World); }
};
AISLE_REGISTER_COMPONENT(Lifter)

struct PhysicsTest : ::testing::Test {
  World world;
  FrameLoop loop{world, 1.0 / 60};
  Journal journal;

  PhysicsTest() { TriggerJournal::journal = &journal; }
  ~PhysicsTest() override { TriggerJournal::journal = nullptr; }

  Journal take() { return std::exchange(journal, {}); }
};

// ---- Trigger reports -------------------------------------------------------------------------

TEST_F(PhysicsTest, RunningThroughATriggerGivesOneEnterAndOneExitOnEachSide) {
  struct Case {
    const char* name;
    std::function<void(World&)> build;  // a "Player" side that crosses the gate at z = 5 within 2 s
    Journal expected;
  };
  const Journal plain = {"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate", "Gate:exit:Player"};
  const std::vector<Case> cases = {
      {"kinematic bride moved by her transform",
       [](World& w) {
         makeBride(w);
         makeGate(w, "Gate", 5);
       },
       plain},
      {"dynamic body moved by its velocity",
       [](World& w) {
         GameObject* p = make(w, "Player", Vec3(0, 0, 0));
         addBody(p, false, false)->velocity = Vec3(0, 0, 7);
         addBox(p, Vec3(0.6f, 1.8f, 0.6f), false, Vec3(0, 0.9f, 0));
         p->AddComponent<TriggerJournal>();
         makeGate(w, "Gate", 5);
       },
       plain},
      {"a trigger carried by a body, as a collected cake piece",
       [](World& w) {
         makeBride(w)->GetComponent<BoxCollider>()->isTrigger = true;
         makeGate(w, "Gate", 5);
       },
       plain},
      {"a trigger carried by a body through a solid box",
       [](World& w) {
         makeBride(w)->GetComponent<BoxCollider>()->isTrigger = true;
         makeGate(w, "Gate", 5)->GetComponent<BoxCollider>()->isTrigger = false;
       },
       plain},
      {"the body on the gate's side, sweeping over a box without one",
       [](World& w) {
         GameObject* p = make(w, "Player", Vec3(0, 0, 0));
         addBox(p, Vec3(0.6f, 1.8f, 0.6f), false, Vec3(0, 0.9f, 0));
         p->AddComponent<TriggerJournal>();
         GameObject* g = makeGate(w, "Gate", 5);
         addBody(g, true);
         g->AddComponent<TrackRunner>()->speed = -7;
       },
       plain},
      {"body on the parent, box on a child: the parent hears it too",
       [](World& w) {
         GameObject* p = make(w, "Player", Vec3(0, 0, 0));
         addBody(p, true);
         p->AddComponent<TriggerJournal>();
         p->AddComponent<TrackRunner>()->speed = 7;
         GameObject* child = make(w, "Box", Vec3(0, 0, 0), p->transform());
         addBox(child, Vec3(0.6f, 1.8f, 0.6f), false, Vec3(0, 0.9f, 0));
         child->AddComponent<TriggerJournal>();
         makeGate(w, "Gate", 5);
       },
       {"Box:enter:Gate", "Player:enter:Gate", "Gate:enter:Box", "Box:exit:Gate", "Player:exit:Gate", "Gate:exit:Box"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    c.build(w);
    // How far apart the two were on z when each report came: the player's box reaches 0.3 ahead
    // and behind, the gate's 0.075, so they overlap while less than 0.375 apart. Between two steps
    // of a 60 fps run the gap changes by at most 0.24.
    std::vector<float> enterGaps, exitGaps;
    auto* gateLog = w.Find("Gate")->GetComponent<TriggerJournal>();
    auto gap = [](TriggerJournal& self, Collider& other) {
      return std::fabs(self.transform()->position().z - other.transform()->position().z);
    };
    gateLog->onEnter = [&](TriggerJournal& self, Collider& other) { enterGaps.push_back(gap(self, other)); };
    gateLog->onExit = [&](TriggerJournal& self, Collider& other) { exitGaps.push_back(gap(self, other)); };
    FrameLoop(w, 1.0 / 60).seconds(0.5);
    EXPECT_EQ(take(), Journal{}) << "nothing before the gate";
    FrameLoop(w, 1.0 / 60).seconds(1.5);
    EXPECT_EQ(take(), c.expected);
    ASSERT_EQ(enterGaps.size(), 1u);
    ASSERT_EQ(exitGaps.size(), 1u);
    EXPECT_LT(enterGaps[0], 0.375f);
    EXPECT_GT(enterGaps[0], 0.375f - 0.24f);
    EXPECT_GE(exitGaps[0], 0.375f);
    EXPECT_LT(exitGaps[0], 0.375f + 0.24f);
    EXPECT_EQ(w.system<PhysicsWorld>().pairCount(), 0u);
  }
}

// Gates one after the other with different numbers of listeners: each enter and exit goes to the
// gate's own listeners and the bride's, as many times as they listen, however the lists of
// recipients of earlier gates are used again.
TEST_F(PhysicsTest, EachGateOfARowTellsItsOwnListenersWhateverCameBefore) {
  makeBride(world);
  const int listeners[] = {1, 3, 0, 2, 1};
  Journal expected;
  for (int g = 0; g < 5; ++g) {
    const std::string name = "Gate" + std::to_string(g);
    GameObject* gate = makeGate(world, name, 3.0f + 2.0f * static_cast<float>(g));
    DestroyImmediate(gate->GetComponent<TriggerJournal>());
    for (int l = 0; l < listeners[g]; ++l) gate->AddComponent<TriggerJournal>();
    for (const char* what : {"enter", "exit"}) {
      expected.push_back("Player:" + std::string(what) + ":" + name);
      for (int l = 0; l < listeners[g]; ++l) expected.push_back(name + ":" + what + ":Player");
    }
  }
  loop.seconds(2.5);
  EXPECT_EQ(take(), expected);
  EXPECT_EQ(world.system<PhysicsWorld>().pairCount(), 0u);
}

TEST_F(PhysicsTest, NothingIsReportedWithoutABodyOrWithoutATrigger) {
  struct Case {
    const char* name;
    std::function<void(World&)> build;  // objects that overlap "Gate" from the start
  };
  const std::vector<Case> cases = {
      {"a solid box without a body in a trigger",
       [](World& w) { addBox(make(w, "Box", Vec3(0, 0, 5)), Vec3(1, 1, 1)); }},
      {"two triggers without a body", [](World& w) { addBox(make(w, "Box", Vec3(0, 0, 5)), Vec3(1, 1, 1), true); }},
      {"a body's solid box in a solid box",
       [](World& w) {
         GameObject* b = make(w, "Box", Vec3(0, 0, 5));
         addBody(b, true);
         addBox(b, Vec3(1, 1, 1));
         w.Find("Gate")->GetComponent<BoxCollider>()->isTrigger = false;
       }},
      {"two boxes of one body, one a trigger",
       [](World& w) {
         GameObject* g = w.Find("Gate");
         addBody(g, true);
         addBox(make(w, "Box", Vec3(0, 0, 5), g->transform()), Vec3(1, 1, 1));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* g = makeGate(w, "Gate", 5);
    c.build(w);
    for (GameObject* object : {g, w.Find("Box")}) {
      if (!object->GetComponent<TriggerJournal>()) object->AddComponent<TriggerJournal>();
    }
    steps(w, 5);
    EXPECT_EQ(take(), Journal{});
    EXPECT_EQ(w.system<PhysicsWorld>().pairCount(), 0u);
  }
}

TEST_F(PhysicsTest, PairsOfLongShortAndMovingBoxesComeInTheOrderTheirCollidersWereEnabled) {
  // A strip and a ramp run down the whole track; a gate and a floating trigger body are short. The
  // bride stands among all of them, then moves on to where only the strip reaches.
  World w;
  GameObject* strip = make(w, "Strip", Vec3(0, 0.5f, 100));
  addBox(strip, Vec3(4, 1, 200), true);
  strip->AddComponent<TriggerJournal>();
  makeGate(w, "Gate", 50);
  GameObject* drop = make(w, "Drop", Vec3(0, 0.4f, 50));
  addBody(drop, false, false);
  addBox(drop, Vec3(1, 1, 1), true);
  drop->AddComponent<TriggerJournal>();
  GameObject* ramp = make(w, "Ramp", Vec3(0, -0.5f, 100));
  addBox(ramp, Vec3(4, 1, 200));
  ramp->AddComponent<TriggerJournal>();
  GameObject* bride = makeBride(w, Vec3(0, 0, 50), 0);

  steps(w, 1);
  EXPECT_EQ(take(), (Journal{"Strip:enter:Drop", "Drop:enter:Strip", "Strip:enter:Player", "Player:enter:Strip",
                             "Gate:enter:Drop", "Drop:enter:Gate", "Gate:enter:Player", "Player:enter:Gate",
                             "Drop:enter:Ramp", "Ramp:enter:Drop", "Drop:enter:Player", "Player:enter:Drop"}));
  EXPECT_EQ(drop->transform()->position(), Vec3(0, 0.4f, 50));  // a trigger body is not pushed

  bride->transform()->setPosition(Vec3(0, 0, 150));
  steps(w, 1);
  EXPECT_EQ(take(), (Journal{"Gate:exit:Player", "Player:exit:Gate", "Drop:exit:Player", "Player:exit:Drop"}));
  EXPECT_EQ(w.system<PhysicsWorld>().pairCount(), 4u);
}

// Triggers switched off, destroyed, added and switched on again among others: each pair keeps its
// enter, the new ones come in the order the colliders were first enabled, and the exits at the end
// go to the same pairs.
// Kinematic bodies lying down the track in another order than they were enabled in still have
// their pairs reported in the order they were enabled.
TEST_F(PhysicsTest, KinematicBodiesPairInTheOrderTheyWereEnabledWhereverTheyLie) {
  World w;
  GameObject* strip = make(w, "Strip", Vec3(0, 0.5f, 100));
  addBox(strip, Vec3(4, 1, 200), true);
  for (const auto& [name, z] : {std::pair{"Far", 30.0f}, std::pair{"Near", 10.0f}, std::pair{"Middle", 20.0f}}) {
    GameObject* cart = make(w, name, Vec3(0, 0.5f, z));
    addBody(cart, true);
    addBox(cart, Vec3(1, 1, 1));
    cart->AddComponent<TriggerJournal>();
  }
  steps(w, 1);
  EXPECT_EQ(take(), (Journal{"Far:enter:Strip", "Near:enter:Strip", "Middle:enter:Strip"}));
}

// A kinematic and a dynamic body's boxes standing in each other and in a still trigger: their pair
// is reported once, in the order the two were enabled, whichever has the trigger and whichever came
// first, and ends once.
TEST_F(PhysicsTest, AKinematicAndADynamicBoxPairOnceWhicheverCameFirst) {
  struct Case {
    const char* name;
    bool cartTrigger, crateTrigger;
    bool cartFirst;
  };
  const std::vector<Case> cases = {
      {"a cart's trigger, then a crate", true, false, true},  {"a crate, then a cart's trigger", true, false, false},
      {"a cart, then a crate's trigger", false, true, true},  {"a crate's trigger, then a cart", false, true, false},
      {"two triggers, the cart's first", true, true, true},   {"two triggers, the crate's first", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Journal seen;
    TriggerJournal::journal = &seen;
    addBox(make(w, "Zone", Vec3(0, 0, 0)), Vec3(20, 20, 20), true);
    auto cart = [&] {
      GameObject* object = make(w, "Cart", Vec3(0, 0, 0));
      addBody(object, true);
      addBox(object, Vec3(1, 1, 1), c.cartTrigger);
      object->AddComponent<TriggerJournal>();
      return object;
    };
    auto crate = [&] {
      GameObject* object = make(w, "Crate", Vec3(0, 0.2f, 0));
      addBody(object, false, false);
      addBox(object, Vec3(1, 1, 1), c.crateTrigger);
      object->AddComponent<TriggerJournal>();
      return object;
    };
    GameObject* first = c.cartFirst ? cart() : crate();
    GameObject* second = c.cartFirst ? crate() : cart();
    steps(w, 2);
    EXPECT_EQ(seen, (Journal{first->name() + ":enter:Zone", second->name() + ":enter:Zone",
                             first->name() + ":enter:" + second->name(), second->name() + ":enter:" + first->name()}));
    seen.clear();
    (c.cartFirst ? first : second)->transform()->setPosition(Vec3(5, 0, 0));
    steps(w, 2);
    EXPECT_EQ(seen, (Journal{first->name() + ":exit:" + second->name(), second->name() + ":exit:" + first->name()}));
    TriggerJournal::journal = &journal;
  }
}

TEST_F(PhysicsTest, TriggersComingAndGoingAmongOthersKeepTheirPairsAndTheirOrder) {
  World w;
  std::vector<BoxCollider*> gates;
  for (int i = 0; i < 5; ++i) {
    GameObject* gate = make(w, "Gate" + std::to_string(i), Vec3(0, 0, 0.1f * static_cast<float>(i)));
    gates.push_back(addBox(gate, Vec3(4, 1, 0.15f), true, Vec3(0, 0.5f, 0)));
    gate->AddComponent<TriggerJournal>();
  }
  GameObject* ground = make(w, "Ground", Vec3(0, -0.5f, 0));
  addBox(ground, Vec3(10, 1, 10));
  GameObject* bride = makeBride(w, Vec3(0, 0, 0.2f), 0);
  steps(w, 1);
  EXPECT_EQ(take().size(), 10u);

  gates[1]->setEnabled(false);
  DestroyImmediate(gates[3]);
  EXPECT_EQ(take(), (Journal{"Gate1:exit:Player", "Player:exit:Gate1", "Gate3:exit:Player", "Player:exit:Gate3"}));
  GameObject* late = make(w, "Late", Vec3(0, 0, 0.2f));
  addBox(late, Vec3(4, 1, 0.15f), true, Vec3(0, 0.5f, 0));
  late->AddComponent<TriggerJournal>();
  gates[1]->setEnabled(true);
  steps(w, 1);
  // (Late came after the bride: her side is told first.)
  EXPECT_EQ(take(), (Journal{"Gate1:enter:Player", "Player:enter:Gate1", "Player:enter:Late", "Late:enter:Player"}));
  EXPECT_EQ(w.system<PhysicsWorld>().pairCount(), 5u);
  const BoxCollider* brideBox = bride->GetComponent<BoxCollider>();
  EXPECT_TRUE(w.system<PhysicsWorld>().IsTouching(*gates[1], *brideBox));
  EXPECT_TRUE(w.system<PhysicsWorld>().IsTouching(*late->GetComponent<BoxCollider>(), *brideBox));

  steps(w, 3);
  EXPECT_EQ(take(), Journal{}) << "the pairs that stay are not told again";
  bride->transform()->setPosition(Vec3(0, 0, 5));
  steps(w, 1);
  EXPECT_EQ(take(), (Journal{"Gate0:exit:Player", "Player:exit:Gate0", "Gate1:exit:Player", "Player:exit:Gate1",
                             "Gate2:exit:Player", "Player:exit:Gate2", "Gate4:exit:Player", "Player:exit:Gate4",
                             "Player:exit:Late", "Late:exit:Player"}));
  EXPECT_EQ(w.system<PhysicsWorld>().pairCount(), 0u);
}

TEST_F(PhysicsTest, TheTurnedBoxCountsNotItsBounds) {
  // A long thin trigger turned 45 degrees about y lies along the diagonal from (-1.4, -, 1.4) to
  // (1.4, -, -1.4). Every probe below lies within its world bounds; only those on the diagonal
  // touch it.
  struct Case {
    Vec3 at;
    bool touches;
  };
  for (Case c : {Case{Vec3(1, 0.5f, -1), true}, Case{Vec3(1.2f, 0.5f, 1.2f), false},
                 Case{Vec3(-1.3f, 0.5f, 1.3f), true}, Case{Vec3(-1.2f, 0.5f, -1.2f), false}}) {
    SCOPED_TRACE(testing::Message() << "probe at " << c.at.x << ", " << c.at.z);
    World w;
    GameObject* trigger = make(w, "Trigger", Vec3(0, 0.5f, 0));
    trigger->transform()->setEulerAngles(Vec3(0, 45, 0));
    BoxCollider* turned = addBox(trigger, Vec3(4, 1, 0.2f), true);
    GameObject* probe = make(w, "Probe", c.at);
    addBody(probe, true);
    BoxCollider* small = addBox(probe, Vec3(0.2f, 0.2f, 0.2f));
    steps(w, 1);
    EXPECT_EQ(w.system<PhysicsWorld>().IsTouching(*turned, *small), c.touches);
  }
}

// A turning body's box turns with it at each step, and its bounds with the box: a bar turning a
// quarter turn a second about its middle reaches a small trigger beside its middle only while it
// points at it.
TEST_F(PhysicsTest, ATurningBodysBoxReachesWhereItPoints) {
  World w;
  addBox(make(w, "Zone", Vec3(0, 0, 1.5f)), Vec3(0.2f, 0.2f, 0.2f), true);
  GameObject* bar = make(w, "Bar", Vec3(0, 0, 0));
  Rigidbody* body = addBody(bar, false, false);
  addBox(bar, Vec3(4, 0.1f, 0.1f));
  bar->AddComponent<TriggerJournal>();
  body->angularVelocity = Vec3(0, math::kPi / 2, 0);
  steps(w, 40);  // 72 degrees
  EXPECT_TRUE(take().empty());
  steps(w, 10);  // 90
  EXPECT_EQ(take(), (Journal{"Bar:enter:Zone"}));
  steps(w, 10);  // 108
  EXPECT_EQ(take(), (Journal{"Bar:exit:Zone"}));
}

TEST_F(PhysicsTest, ReportsComeInTheFixedStepRightAfterItsFixedUpdatesExitsFirst) {
  // A pusher moves the player half a unit in each FixedUpdate. The gate at z = 2 is reached by the
  // fourth push; the fifth takes her out of it and into the next gate at z = 2.5. Each step
  // reports what its own FixedUpdates did, before the frame's Update, and the exit before the enter.
  GameObject* player = makeBride(world, Vec3(0, 0, 0), 0);
  player->AddComponent<StepPusher>();
  makeGate(world, "Gate", 2)->GetComponent<TriggerJournal>()->onEnter = [](TriggerJournal&, Collider& other) {
    EXPECT_TRUE(World::Current().clock().inFixedStep);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(other.transform()->position().z, 2.0f);
  };
  makeGate(world, "Next", 2.5f);
  steps(world, 5);
  EXPECT_EQ(take(), (Journal{"fixed", "update", "fixed", "update", "fixed", "update", "fixed", "Player:enter:Gate",
                             "Gate:enter:Player", "update", "fixed", "Player:exit:Gate", "Gate:exit:Player",
                             "Player:enter:Next", "Next:enter:Player", "update"}));
}

// ---- Switching off while inside --------------------------------------------------------------

// The bride stands inside a big trigger that sits under a "Track" parent; both have heard the enter.
struct StandingInside {
  World world;
  GameObject* player = makeBride(world, Vec3(0, 0, 5), 0);
  GameObject* track = make(world, "Track", Vec3(0, 0, 0));
  GameObject* trigger = makeTrigger(world, track);

  static GameObject* makeTrigger(World& w, GameObject* parent) {
    GameObject* t = make(w, "Gate", Vec3(0, 0, 5), parent->transform());
    addBox(t, Vec3(2, 2, 2), true);
    t->AddComponent<TriggerJournal>();
    return t;
  }
};

TEST_F(PhysicsTest, SwitchingOffInsideGivesOneExitAndSwitchingBackOnAFreshEnter) {
  struct Case {
    const char* name;
    std::function<void(StandingInside&)> off;
    std::function<void(StandingInside&)> on;
    Journal exits;           // heard by the components still active
    bool atOnce;             // else at the end of the frame or the next step
    bool newPlayer = false;  // made after the trigger, so the trigger's side hears reports first
  };
  const Journal both = {"Player:exit:Gate", "Gate:exit:Player"};
  const std::vector<Case> cases = {
      {"the player's box disabled", [](StandingInside& s) { s.player->GetComponent<BoxCollider>()->setEnabled(false); },
       [](StandingInside& s) { s.player->GetComponent<BoxCollider>()->setEnabled(true); }, both, true},
      {"the trigger's box disabled",
       [](StandingInside& s) { s.trigger->GetComponent<BoxCollider>()->setEnabled(false); },
       [](StandingInside& s) { s.trigger->GetComponent<BoxCollider>()->setEnabled(true); }, both, true},
      {"the player deactivated",
       [](StandingInside& s) { s.player->SetActive(false); },
       [](StandingInside& s) { s.player->SetActive(true); },
       {"Gate:exit:Player"},
       true},
      {"the trigger's parent deactivated",
       [](StandingInside& s) { s.track->SetActive(false); },
       [](StandingInside& s) { s.track->SetActive(true); },
       {"Player:exit:Gate"},
       true},
      {"the trigger's box destroyed at once and a new one added, as a gate rebuilds itself",
       [](StandingInside& s) { DestroyImmediate(s.trigger->GetComponent<BoxCollider>()); },
       [](StandingInside& s) { addBox(s.trigger, Vec3(2, 2, 2), true); }, both, true},
      {"the player destroyed at once, a new one made",
       [](StandingInside& s) { DestroyImmediate(s.player); },
       [](StandingInside& s) { s.player = makeBride(s.world, Vec3(0, 0, 5), 0); },
       {"Gate:exit:Player"},
       true,
       true},
      {"the trigger destroyed at the end of the frame, a new one made",
       [](StandingInside& s) { Destroy(s.trigger); },
       [](StandingInside& s) { s.trigger = StandingInside::makeTrigger(s.world, s.track); },
       {"Player:exit:Gate"},
       false},
      {"the player's body removed: her box no longer moves with a body",
       [](StandingInside& s) { DestroyImmediate(s.player->GetComponent<Rigidbody>()); },
       [](StandingInside& s) { addBody(s.player, true); }, both, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandingInside s;
    steps(s.world, 2);
    ASSERT_EQ(take(), (Journal{"Player:enter:Gate", "Gate:enter:Player"}));

    c.off(s);
    if (c.atOnce) {
      EXPECT_EQ(take(), c.exits) << "the exit comes from inside the call";
    }
    steps(s.world, 3);
    if (!c.atOnce) {
      EXPECT_EQ(take(), c.exits);
    }
    EXPECT_EQ(take(), Journal{}) << "exactly one exit";
    EXPECT_EQ(s.world.system<PhysicsWorld>().pairCount(), 0u);

    c.on(s);
    steps(s.world, 3);
    Journal enters = {"Player:enter:Gate", "Gate:enter:Player"};
    Journal exits = both;
    if (c.newPlayer) {
      std::swap(enters[0], enters[1]);
      std::swap(exits[0], exits[1]);
    }
    EXPECT_EQ(take(), enters) << "a fresh enter";

    s.player->GetComponent<TrackRunner>()->speed = 7;  // she walks out
    steps(s.world, 50);
    EXPECT_EQ(take(), exits);
  }
}

TEST_F(PhysicsTest, ANarrowingCountingThePlayersCollidersInsideComesBackToZero) {
  // Two carried pieces enter a lane narrowing; one is hidden inside it (lost to a hurdle), the other
  // runs out. The narrowing counts the "Player" colliders inside: up on every enter, down on every
  // exit.
  GameObject* narrowing = make(world, "Narrowing", Vec3(0, 0, 5));
  addBox(narrowing, Vec3(4, 2, 3), true);
  int inside = 0;
  auto* log = narrowing->AddComponent<TriggerJournal>();
  log->onEnter = [&](TriggerJournal&, Collider& other) { inside += other.CompareTag("Player"); };
  log->onExit = [&](TriggerJournal&, Collider& other) { inside -= other.CompareTag("Player"); };
  GameObject* rear = makeBride(world, Vec3(0, 0, 0));
  rear->setName("Rear");
  GameObject* front = makeBride(world, Vec3(0, 0, 1));
  front->setName("Front");

  loop.seconds(0.6);
  EXPECT_EQ(take(), (Journal{"Narrowing:enter:Front", "Front:enter:Narrowing", "Narrowing:enter:Rear",
                             "Rear:enter:Narrowing"}));
  EXPECT_EQ(inside, 2);

  front->SetActive(false);
  EXPECT_EQ(inside, 1);
  loop.seconds(1);
  EXPECT_EQ(take(), (Journal{"Narrowing:exit:Front", "Narrowing:exit:Rear", "Rear:exit:Narrowing"}));
  EXPECT_EQ(inside, 0);
}

TEST_F(PhysicsTest, CallbacksMaySwitchOffOrDestroyAnythingWithoutDuplicateOrOrphanReports) {
  // The bride runs through a gate; one side's enter switches something off. The player's side was
  // enabled first, so it hears each report first. Whoever heard the enter hears one exit, while it
  // is still active; nobody hears an enter after the pair's exit.
  struct Case {
    const char* name;
    const char* actor;  // whose enter acts
    std::function<void(TriggerJournal& self, Collider& other)> act;
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"the gate switches its own box off, as the finish line does",
       "Gate",
       [](TriggerJournal& self, Collider&) { self.GetComponent<BoxCollider>()->setEnabled(false); },
       {"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate", "Gate:exit:Player"}},
      {"the gate destroys itself at once",
       "Gate",
       [](TriggerJournal& self, Collider&) { DestroyImmediate(self.gameObject()); },
       {"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate"}},
      {"the gate destroys itself at the end of the frame",
       "Gate",
       [](TriggerJournal& self, Collider&) { Destroy(self.gameObject()); },
       {"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate"}},
      {"the gate hides itself, as a taken pickup does",
       "Gate",
       [](TriggerJournal& self, Collider&) { self.gameObject()->SetActive(false); },
       {"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate"}},
      {"the gate destroys the player's box",
       "Gate",
       [](TriggerJournal&, Collider& other) { DestroyImmediate(&other); },
       {"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate", "Gate:exit:Player"}},
      {"the player destroys the gate before it heard the enter",
       "Player",
       [](TriggerJournal&, Collider& other) { DestroyImmediate(other.gameObject()); },
       {"Player:enter:Gate", "Player:exit:Gate"}},
      {"the player switches the gate's box off before it heard the enter",
       "Player",
       [](TriggerJournal&, Collider& other) { other.setEnabled(false); },
       {"Player:enter:Gate", "Player:exit:Gate"}},
      {"the player destroys herself",
       "Player",
       [](TriggerJournal& self, Collider&) { DestroyImmediate(self.gameObject()); },
       {"Player:enter:Gate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    makeBride(w);
    makeGate(w, "Gate", 5);
    w.Find(c.actor)->GetComponent<TriggerJournal>()->onEnter = c.act;
    FrameLoop(w, 1.0 / 60).seconds(2);
    EXPECT_EQ(take(), c.expected);
    EXPECT_EQ(w.system<PhysicsWorld>().pairCount(), 0u);
  }
}

TEST_F(PhysicsTest, AReportWaitingInTheSameStepIsDroppedWhenAnEarlierCallbackEndsItsPair) {
  // The bride steps into two overlapping pickups in one step; taking the first acts before the
  // second is reported.
  struct Case {
    const char* name;
    std::function<void(TriggerJournal& first, Collider& player)> act;
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"the first pickup destroys the second",
       [](TriggerJournal&, Collider&) { DestroyImmediate(World::Current().Find("Second")); },
       {"Player:enter:First", "First:enter:Player", "Player:exit:First", "First:exit:Player"}},
      {"the first pickup hides the player",
       [](TriggerJournal&, Collider& player) { player.gameObject()->SetActive(false); },
       {"Player:enter:First", "First:enter:Player", "First:exit:Player"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    makeBride(w, Vec3(0, 0, 4));
    makeGate(w, "First", 5)->GetComponent<TriggerJournal>()->onEnter = c.act;
    makeGate(w, "Second", 5.05f);
    FrameLoop(w, 1.0 / 60).seconds(2);
    EXPECT_EQ(take(), c.expected);
  }
}

TEST_F(PhysicsTest, ABoxAddedAtRunTimeTakesPartFromTheNextStep) {
  // The gate builds its trigger box when the run has begun; a note dropped from the cash pile gets
  // a new body and box and falls onto the track.
  makeBride(world);
  GameObject* g = make(world, "Gate", Vec3(0, 0, 5));
  g->AddComponent<TriggerJournal>();
  GameObject* ground = make(world, "Ground", Vec3(0, -0.5f, 10));
  addBox(ground, Vec3(10, 1, 30));
  loop.seconds(0.2);
  addBox(g, Vec3(4.25f, 1, 0.15f), true, Vec3(0, 0.5f, 0));

  GameObject* note = make(world, "Note", Vec3(1, 2, 10));
  addBody(note, false);
  addBox(note, Vec3(0.4f, 0.1f, 0.2f));

  loop.seconds(1.8);
  EXPECT_EQ(take(), (Journal{"Player:enter:Gate", "Gate:enter:Player", "Player:exit:Gate", "Gate:exit:Player"}));
  EXPECT_NEAR(note->transform()->position().y, 0.05f, 1e-3f) << "resting on the track";
}

TEST_F(PhysicsTest, ABoxReshapedBetweenStepsCountsAsReshapedWhoeverReadItFirst) {
  // A gate's trigger box shifted onto the bride and back, or grown over her and shrunk again, the
  // change seen by the next step whether or not a ray probe read the box in between.
  struct Case {
    const char* what;
    bool probedBetween;
    std::function<void(BoxCollider&)> reach, leave;
  };
  const std::vector<Case> cases = {
      {"shifted", false, [](BoxCollider& b) { b.center = Vec3(0, 0.5f, -5); },
       [](BoxCollider& b) { b.center = Vec3(0, 0.5f, 0); }},
      {"shifted", true, [](BoxCollider& b) { b.center = Vec3(0, 0.5f, -5); },
       [](BoxCollider& b) { b.center = Vec3(0, 0.5f, 0); }},
      {"grown", true, [](BoxCollider& b) { b.size = Vec3(4.25f, 1, 10.2f); },
       [](BoxCollider& b) { b.size = Vec3(4.25f, 1, 0.15f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << (c.probedBetween ? ", probed between" : ""));
    World w;
    GameObject* gate = make(w, "Gate", Vec3(0, 0, 5));
    BoxCollider* box = addBox(gate, Vec3(4.25f, 1, 0.15f), true, Vec3(0, 0.5f, 0));
    GameObject* bride = make(w, "Player", Vec3(0, 0, 0));
    addBody(bride, true);
    BoxCollider* body = addBox(bride, Vec3(0.6f, 1.8f, 0.6f), false, Vec3(0, 0.9f, 0));
    auto probe = [&] {
      if (c.probedBetween) w.system<PhysicsWorld>().Raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), 10, ~0, nullptr, true);
    };
    steps(w, 1);
    ASSERT_FALSE(w.system<PhysicsWorld>().IsTouching(*box, *body));
    c.reach(*box);
    probe();
    steps(w, 1);
    EXPECT_TRUE(w.system<PhysicsWorld>().IsTouching(*box, *body));
    c.leave(*box);
    probe();
    steps(w, 1);
    EXPECT_FALSE(w.system<PhysicsWorld>().IsTouching(*box, *body));
  }
}

// ---- Motion ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, GravityPullsDynamicBodiesOnly) {
  // Ten steps of 0.02 s from rest: v grows by g dt each step before moving the body, so it falls
  // g dt² (1 + 2 + ... + 10) = 55 g dt².
  struct Case {
    const char* name;
    bool kinematic;
    bool useGravity;
    Vec3 gravity;
    float expectedY;
  };
  const float dt2 = 0.02f * 0.02f;
  for (const Case& c :
       {Case{"dynamic", false, true, Vec3(0, -9.81f, 0), 10 - 55 * 9.81f * dt2},
        Case{"dynamic, gravity set to a tenth", false, true, Vec3(0, -0.981f, 0), 10 - 55 * 0.981f * dt2},
        Case{"dynamic without gravity", false, false, Vec3(0, -9.81f, 0), 10},
        Case{"kinematic", true, true, Vec3(0, -9.81f, 0), 10}}) {
    SCOPED_TRACE(c.name);
    World w;
    Physics::setGravity(c.gravity);
    GameObject* b = make(w, "Body", Vec3(0, 10, 0));
    Rigidbody* rb = addBody(b, c.kinematic, c.useGravity);
    addBox(b, Vec3(1, 1, 1));
    steps(w, 10);
    EXPECT_NEAR(b->transform()->position().y, c.expectedY, 1e-4f);
    EXPECT_FLOAT_EQ(rb->velocity.y, c.kinematic || !c.useGravity ? 0 : 10 * c.gravity.y * 0.02f);
  }
}

TEST_F(PhysicsTest, AKinematicBodyIgnoresItsVelocityAndGoesWhereItIsPut) {
  GameObject* b = make(world, "Body", Vec3(0, 1, 0));
  Rigidbody* rb = addBody(world.Find("Body"), true);
  addBox(b, Vec3(1, 1, 1));
  rb->velocity = Vec3(0, 0, 7);
  steps(world, 10);
  EXPECT_EQ(b->transform()->position(), Vec3(0, 1, 0));
  rb->MovePosition(Vec3(2, 3, 4));
  steps(world, 1);
  EXPECT_EQ(rb->position(), Vec3(2, 3, 4));
}

TEST_F(PhysicsTest, SolidBoxesStopDynamicBodies) {
  // The ground is two boxes side by side with their tops at y = 0, a wall stands at x = 2. A unit
  // box resting on the ground has its centre at y = 0.5.
  struct Case {
    const char* name;
    Vec3 start;
    Vec3 velocity;
    float seconds;
    Vec3 end;
    Vec3 endVelocity;
  };
  const std::vector<Case> cases = {
      {"falls and comes to rest on the ground", Vec3(-3, 3, 0), Vec3(0, 0, 0), 2, Vec3(-3, 0.5f, 0), Vec3(0, 0, 0)},
      {"slides across the seam of the two ground boxes", Vec3(-4, 0.5f, 0), Vec3(0, 0, 3), 1, Vec3(-4, 0.5f, 3),
       Vec3(0, 0, 3)},
      {"runs into the wall and stops at it", Vec3(-1, 0.5f, 4), Vec3(3, 0, 0), 2, Vec3(1, 0.5f, 4), Vec3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    addBox(make(w, "Near", Vec3(0, -0.5f, -0.5f)), Vec3(10, 1, 1));
    addBox(make(w, "Far", Vec3(0, -0.5f, 5.5f)), Vec3(10, 1, 11));
    addBox(make(w, "Wall", Vec3(2, 1, 4)), Vec3(1, 2, 2));
    GameObject* b = make(w, "Body", c.start);
    Rigidbody* rb = addBody(b, false);
    addBox(b, Vec3(1, 1, 1));
    rb->velocity = c.velocity;
    steps(w, static_cast<int>(c.seconds / 0.02f + 0.5f));
    Vec3 p = b->transform()->position();
    EXPECT_NEAR(p.x, c.end.x, 1e-3f);
    EXPECT_NEAR(p.y, c.end.y, 1e-3f);
    EXPECT_NEAR(p.z, c.end.z, 1e-3f);
    EXPECT_NEAR(rb->velocity.x, c.endVelocity.x, 1e-4f);
    EXPECT_NEAR(rb->velocity.y, c.endVelocity.y, 1e-4f);
    EXPECT_NEAR(rb->velocity.z, c.endVelocity.z, 1e-4f);
  }
}

// A falling crate meets the boxes it comes to however far they lie from the other still boxes of
// their kind: a platform or a trigger body far from every still box, a strip running down the track
// far from the short boxes, a floor or a trigger put down far from the others, or the one moved far
// away.
TEST_F(PhysicsTest, AFallingBodyMeetsBoxesFarFromEveryOtherStillBoxOfTheirKind) {
  struct Scene {
    World& w;
    GameObject* ground;  // solid, its top at y = 0
    GameObject* zone;    // a trigger standing on the ground
  };
  struct Case {
    const char* name;
    Vec3 drop;
    std::function<void(Scene&)> before;  // before the first step
    std::function<void(Scene&)> later;   // a few steps into the fall
    bool lands;                          // on a box whose top is at y = 0; else through a "Zone"
  };
  auto nothing = [](Scene&) {};
  const std::vector<Case> cases = {
      {"a platform on a kinematic body far from the ground", Vec3(60, 3, 60),
       [](Scene& s) {
         GameObject* platform = make(s.w, "Platform", Vec3(60, -0.5f, 60));
         addBody(platform, true);
         addBox(platform, Vec3(4, 1, 4));
       },
       nothing, true},
      {"a strip down the track far from the ground", Vec3(60, 3, 10),
       [](Scene& s) { addBox(make(s.w, "Strip", Vec3(60, -0.5f, 0)), Vec3(4, 1, 100)); }, nothing, true},
      {"a floor put down far from the ground", Vec3(-60, 3, -90), nothing,
       [](Scene& s) { addBox(make(s.w, "Floor", Vec3(-60, -0.5f, -90)), Vec3(4, 1, 4)); }, true},
      {"the ground moved far away", Vec3(90, 3, 0), nothing,
       [](Scene& s) { s.ground->transform()->setPosition(Vec3(90, -0.5f, 0)); }, true},
      {"a trigger on a kinematic body far from the other", Vec3(60, 3, 60),
       [](Scene& s) {
         GameObject* zone = make(s.w, "Zone", Vec3(60, 0.5f, 60));
         addBody(zone, true);
         addBox(zone, Vec3(4, 1, 4), true);
       },
       nothing, false},
      {"a trigger put down far from the other", Vec3(-60, 3, -90), nothing,
       [](Scene& s) { addBox(make(s.w, "Zone", Vec3(-60, 0.5f, -90)), Vec3(4, 1, 4), true); }, false},
      {"the trigger moved far away", Vec3(90, 3, 0), nothing,
       [](Scene& s) { s.zone->transform()->setPosition(Vec3(90, 0.5f, 0)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Journal seen;
    TriggerJournal::journal = &seen;
    Scene scene{w, make(w, "Ground", Vec3(0, -0.5f, 0)), make(w, "Zone", Vec3(0, 0.5f, 0))};
    addBox(scene.ground, Vec3(4, 1, 4));
    addBox(scene.zone, Vec3(4, 1, 4), true);
    GameObject* crate = make(w, "Crate", c.drop);
    addBody(crate, false);
    addBox(crate, Vec3(1, 1, 1));
    crate->AddComponent<TriggerJournal>();
    c.before(scene);
    steps(w, 5);
    c.later(scene);
    steps(w, 100);
    if (c.lands) {
      EXPECT_NEAR(crate->transform()->position().y, 0.5f, 1e-3f);
      EXPECT_TRUE(seen.empty());
    } else {
      EXPECT_LT(crate->transform()->position().y, -10);
      EXPECT_EQ(seen, (Journal{"Crate:enter:Zone", "Crate:exit:Zone"}));
    }
    TriggerJournal::journal = &journal;
  }
}

// A note lying still on the track is left as it is from one step to the next; whatever could move
// it again must: the ground going, moving or changing, a box put under it, its own box, a push,
// the gravity. Boxes coming and going elsewhere leave it lying and do not upset another note's
// fall.
TEST_F(PhysicsTest, ANoteLyingStillMovesAgainWhenWhatHoldsItChanges) {
  struct Scene {
    World& world;
    GameObject* ground;
    GameObject* elsewhere;
    GameObject* note;
    Rigidbody* body;
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    const char* watched;  // the note whose height is checked
    float low, high;      // its height, 0.5 s after the change
  };
  const std::vector<Case> cases = {
      {"nothing changes", [](Scene&) {}, "Note", 0.299f, 0.301f},
      {"the ground is switched off", [](Scene& s) { s.ground->GetComponent<BoxCollider>()->setEnabled(false); },
       "Note", -2, -0.5f},
      {"the ground is destroyed", [](Scene& s) { DestroyImmediate(s.ground->GetComponent<BoxCollider>()); }, "Note",
       -2, -0.5f},
      {"the ground becomes a trigger", [](Scene& s) { s.ground->GetComponent<BoxCollider>()->isTrigger = true; },
       "Note", -2, -0.5f},
      {"the ground is deactivated", [](Scene& s) { s.ground->SetActive(false); }, "Note", -2, -0.5f},
      {"the ground rises", [](Scene& s) { s.ground->transform()->Translate(Vec3(0, 0.3f, 0), Space::World); },
       "Note", 0.599f, 0.601f},
      {"the ground grows upward", [](Scene& s) { s.ground->GetComponent<BoxCollider>()->size.y = 1.6f; }, "Note",
       0.599f, 0.601f},
      {"a higher box is put under it",
       [](Scene& s) { addBox(make(s.world, "Block", Vec3(0, 0.25f, 0)), Vec3(1, 0.6f, 1)); }, "Note", 0.599f, 0.601f},
      {"its own box grows", [](Scene& s) { s.note->GetComponent<BoxCollider>()->size.y = 0.5f; }, "Note", 0.499f,
       0.501f},
      {"its own box is swapped for a taller one",
       [](Scene& s) {
         s.note->GetComponent<BoxCollider>()->setEnabled(false);
         addBox(s.note, Vec3(0.4f, 0.5f, 0.4f));
       },
       "Note", 0.499f, 0.501f},
      {"a second, taller box is added to it", [](Scene& s) { addBox(s.note, Vec3(0.4f, 0.5f, 0.4f)); }, "Note",
       0.499f, 0.501f},
      {"it is thrown up", [](Scene& s) { s.body->AddForce(Vec3(0, 5, 0), ForceMode::Impulse); }, "Note", 0.8f, 3},
      {"a force pushes it up", [](Scene& s) { s.body->AddForce(Vec3(0, 1000, 0)); }, "Note", 0.8f, 20},
      {"gravity turns upward", [](Scene&) { Physics::setGravity(Vec3(0, 9.81f, 0)); }, "Note", 0.8f, 3},
      {"it is put beside the ground", [](Scene& s) { s.body->MovePosition(Vec3(-8, 0.3f, 0)); }, "Note", -2, -0.5f},
      {"it is made kinematic", [](Scene& s) { s.body->isKinematic = true; }, "Note", 0.299f, 0.301f},
      {"it is put under an object beside the ground",
       [](Scene& s) { s.note->transform()->SetParent(make(s.world, "Holder", Vec3(-8, 0, 0))->transform(), false); },
       "Note", -2, -0.5f},
      {"it is put under a holder, which moves beside the ground once the note lies still again",
       [](Scene& s) {
         GameObject* holder = make(s.world, "Holder", Vec3(0, 0, 0));
         s.note->transform()->SetParent(holder->transform(), true);
         steps(s.world, 10);
         holder->transform()->Translate(Vec3(-8, 0, 0), Space::World);
       },
       "Note", -2, -0.5f},
      {"it is put where it lies", [](Scene& s) { s.note->transform()->setPosition(s.note->transform()->position()); },
       "Note", 0.299f, 0.301f},
      {"the ground is switched off and on again",
       [](Scene& s) {
         auto* box = s.ground->GetComponent<BoxCollider>();
         box->setEnabled(false);
         box->setEnabled(true);
       },
       "Note", 0.299f, 0.301f},
      {"the ground is switched off, grown upward and switched on again",
       [](Scene& s) {
         auto* box = s.ground->GetComponent<BoxCollider>();
         box->setEnabled(false);
         box->size.y = 1.6f;
         box->setEnabled(true);
       },
       "Note", 0.599f, 0.601f},
      {"the ground gets a kinematic body and is raised once the note lies still on it again",
       [](Scene& s) {
         addBody(s.ground, true);
         steps(s.world, 10);
         s.ground->transform()->Translate(Vec3(0, 0.3f, 0), Space::World);
       },
       "Note", 0.599f, 0.601f},
      {"the ground becomes a lift",
       [](Scene& s) {
         addBody(s.ground, true);
         s.ground->AddComponent<Lifter>()->rise = 0.01f;
       },
       "Note", 0.54f, 0.56f},
      {"a box elsewhere goes and another note falls",
       [](Scene& s) {
         s.elsewhere->GetComponent<BoxCollider>()->setEnabled(false);
         GameObject* second = make(s.world, "Second", Vec3(2, 0.55f, 0));
         addBody(second, false);
         addBox(second, Vec3(0.4f, 0.1f, 0.4f));
       },
       "Second", 0.299f, 0.301f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* elsewhere = make(w, "Elsewhere", Vec3(0, -0.25f, -20));
    addBox(elsewhere, Vec3(10, 1, 10));
    GameObject* ground = make(w, "Ground", Vec3(0, -0.25f, 0));
    addBox(ground, Vec3(10, 1, 10));
    GameObject* note = make(w, "Note", Vec3(0, 1, 0));
    Rigidbody* body = addBody(note, false);
    addBox(note, Vec3(0.4f, 0.1f, 0.4f));
    steps(w, 100);
    ASSERT_NEAR(note->transform()->position().y, 0.3f, 1e-3f) << "lying on the ground";
    Scene scene{w, ground, elsewhere, note, body};
    c.change(scene);
    steps(w, 25);
    float y = w.Find(c.watched)->transform()->position().y;
    EXPECT_GE(y, c.low);
    EXPECT_LE(y, c.high);
  }
}

// A box moves with the nearest body up its chain of objects, as bodies come and go and the box is
// moved under another object: a crate whose only box sits on a child falls onto the ground with it.
TEST_F(PhysicsTest, ABoxMovesWithTheNearestBodyAsBodiesComeAndGo) {
  struct Scene {
    World& world;
    GameObject* rig;    // at the origin, the crate's parent
    GameObject* crate;  // above the ground, with a child "Side"
    GameObject* side;   // a unit box, at the crate's centre
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    const char* watched;
    float height;  // where it comes to rest
  };
  const std::vector<Case> cases = {
      {"a body added to the crate", [](Scene& s) { addBody(s.crate, false); }, "Crate", 0.75f},
      {"a body added to the rig above the crate", [](Scene& s) { addBody(s.rig, false); }, "Side", 0.75f},
      {"bodies added to nine still boxes, then to the rig",
       [](Scene& s) {
         for (int i = 0; i < 9; ++i) {
           GameObject* box = make(s.world, "Box", Vec3(static_cast<float>(i) - 4, 4, 3));
           addBox(box, Vec3(0.5f, 0.5f, 0.5f));
           steps(s.world, 1);
           addBody(box, true);
         }
         addBody(s.rig, false);
       },
       "Side", 0.75f},
      {"a body added to the rig, and the crate's object destroyed with the body on it",
       [](Scene& s) {
         GameObject* other = make(s.world, "Other", Vec3(3, 2, 0));
         GameObject* child = make(s.world, "Child", Vec3(3, 2, 0), other->transform());
         addBox(child, Vec3(1, 1, 1));
         steps(s.world, 1);
         addBody(other, false);
         addBody(s.rig, false);
         DestroyImmediate(other);
       },
       "Side", 0.75f},
      {"a body added to the side under a kinematic crate",
       [](Scene& s) {
         addBody(s.crate, true);
         addBody(s.side, false);
       },
       "Side", 0.75f},
      {"the side put under a falling body",
       [](Scene& s) {
         GameObject* other = make(s.world, "Other", Vec3(3, 2, 0));
         addBody(other, false);
         s.side->transform()->SetParent(other->transform(), false);
       },
       "Other", 0.75f},
      {"the crate's body removed before it fell",
       [](Scene& s) {
         DestroyImmediate(addBody(s.crate, false));
         GameObject* note = make(s.world, "Note", Vec3(0, 3, 0));
         addBody(note, false);
         addBox(note, Vec3(0.4f, 0.1f, 0.4f));
       },
       "Note", 2.55f},
      {"the side, falling on a body of its own, put under a kinematic holder",
       [](Scene& s) {
         addBody(s.side, false);
         addBody(make(s.world, "Holder", Vec3(0, 2, 0)), true);
         steps(s.world, 5);
         s.side->transform()->SetParent(s.world.Find("Holder")->transform(), true);
       },
       "Side", 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    addBox(make(w, "Ground", Vec3(0, -0.25f, 0)), Vec3(10, 1, 10));
    GameObject* rig = make(w, "Rig", Vec3(0, 0, 0));
    GameObject* crate = make(w, "Crate", Vec3(0, 2, 0), rig->transform());
    GameObject* side = make(w, "Side", Vec3(0, 2, 0), crate->transform());
    addBox(side, Vec3(1, 1, 1));
    steps(w, 10);
    Scene scene{w, rig, crate, side};
    c.change(scene);
    steps(w, 100);
    EXPECT_NEAR(w.Find(c.watched)->transform()->position().y, c.height, 1e-3f);
  }
}

// A box standing still in a gate pairs with it at the first step after a body comes on its object
// or on any object above it, and the pair ends at the first step after the body goes, however
// many other bodies came in between; nothing moves meanwhile.
TEST_F(PhysicsTest, AStillBoxPairsAtTheNextStepWhenABodyComesAboveItAndEndsWhenItGoes) {
  struct Case {
    const char* name;
    int bodyOn;        // 0: the box's own object, 1: its parent, 2: its grandparent
    int othersBefore;  // bodies that came on other objects in the same step, before it
  };
  const std::vector<Case> cases = {
      {"on its own object", 0, 0}, {"on its parent", 1, 0},  {"on its grandparent", 2, 0},
      {"on its grandparent, after two others", 2, 2},       {"on its grandparent, after nine others", 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Journal seen;
    TriggerJournal::journal = &seen;
    makeGate(w, "Gate", 0);
    GameObject* top = make(w, "Top", Vec3(0, 0, 0));
    GameObject* mid = make(w, "Mid", Vec3(0, 0, 0), top->transform());
    GameObject* low = make(w, "Low", Vec3(0, 0.5f, 0), mid->transform());
    addBox(low, Vec3(0.5f, 0.5f, 0.5f));
    low->AddComponent<TriggerJournal>();
    std::vector<GameObject*> others;
    for (int i = 0; i < c.othersBefore; ++i) {
      others.push_back(make(w, "Other", Vec3(10, 0, 5.0f * static_cast<float>(i))));
      addBox(others.back(), Vec3(1, 1, 1));
    }
    steps(w, 2);
    EXPECT_TRUE(seen.empty());
    for (GameObject* other : others) addBody(other, true);
    GameObject* owner = c.bodyOn == 0 ? low : c.bodyOn == 1 ? mid : top;
    Rigidbody* body = addBody(owner, true);
    steps(w, 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Gate:enter:Low"), 1);
    seen.clear();
    DestroyImmediate(body);
    steps(w, 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Gate:exit:Low"), 1);
    TriggerJournal::journal = &journal;
  }
}

// A falling body's box is worked out again at the next step for whatever changed it since the last
// one moved it: its body moved by hand, an object above the body moved, the box's object put under
// another object, scaled, its box grown or moved, a body of its own added. Each change takes the
// box of a crate falling far beside a gate into the gate.
TEST_F(PhysicsTest, AFallingBoxFollowsWhateverChangedItSinceItsBodyLastMovedIt) {
  const Vec3 gate(0, 50, 0);
  struct Scene {
    World& world;
    GameObject* holder;  // above the crate
    GameObject* crate;   // falling, with a child "Side"
    GameObject* side;    // a unit box, at the crate's centre
    GameObject* shelf;  // at the gate, with no body and no box
    Vec3 toGate;        // from the side to the gate
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    Journal expected;
  };
  const Journal enters = {"Gate:enter:Side"};
  const std::vector<Case> cases = {
      {"nothing changes", [](Scene&) {}, {}},
      {"the object above the crate moved",
       [](Scene& s) { s.holder->transform()->Translate(s.toGate, Space::World); }, enters},
      {"the crate put elsewhere by hand",
       [](Scene& s) { s.crate->transform()->setPosition(s.crate->transform()->position() + s.toGate); }, enters},
      {"the side put on a still object at the gate: no body to pair with",
       [](Scene& s) {
         s.side->transform()->SetParent(s.shelf->transform(), false);
         s.side->transform()->setLocalPosition(Vec3(0, 0, 0));
       },
       {}},
      {"the side scaled up to reach the gate", [](Scene& s) { s.side->transform()->setLocalScale(Vec3(120)); },
       enters},
      {"the side's box grown to reach the gate",
       [](Scene& s) { s.side->GetComponent<BoxCollider>()->size = Vec3(120); }, enters},
      {"the side's box moved onto the gate", [](Scene& s) { s.side->GetComponent<BoxCollider>()->center = s.toGate; },
       enters},
      {"a kinematic body added to the side, put at the gate",
       [&](Scene& s) {
         addBody(s.side, true);
         s.side->transform()->setPosition(gate);
       },
       enters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* gateObject = make(w, "Gate", gate);
    addBox(gateObject, Vec3(4, 4, 4), true);
    gateObject->AddComponent<TriggerJournal>();
    GameObject* holder = make(w, "Holder", Vec3(0, 0, 0));
    GameObject* crate = make(w, "Crate", Vec3(10, 2, 0), holder->transform());
    addBody(crate, false);
    GameObject* side = make(w, "Side", Vec3(10, 2, 0), crate->transform());
    addBox(side, Vec3(1, 1, 1));
    GameObject* shelf = make(w, "Shelf", gate);
    steps(w, 5);
    ASSERT_LT(side->transform()->position().y, 2) << "falling";
    Scene scene{w, holder, crate, side, shelf, gate - side->transform()->position()};
    c.change(scene);
    steps(w, 1);
    EXPECT_EQ(take(), c.expected);
  }
}

// A box that stops moving with a dynamic body is stood on where it came to rest; one that starts
// moving with one is not stood on where it was, nor while it moves (bodies do not push each other):
// a note dropped onto a crate on the ground lands on its top, or on the ground through it.
TEST_F(PhysicsTest, ABoxThatStopsOrStartsFallingIsStoodOnWhereItIs) {
  struct Case {
    const char* name;
    bool crateFalls;  // the crate has a dynamic body from the start and lands on the ground
    std::function<void(GameObject& crate)> change;
    float noteHeight;  // where the note dropped afterwards comes to rest
  };
  const std::vector<Case> cases = {
      {"the landed crate's body made kinematic", true,
       [](GameObject& crate) { crate.GetComponent<Rigidbody>()->isKinematic = true; }, 1.3f},
      {"the landed crate's body switched off", true,
       [](GameObject& crate) { crate.GetComponent<Rigidbody>()->setEnabled(false); }, 1.3f},
      {"the landed crate's body destroyed", true,
       [](GameObject& crate) { DestroyImmediate(crate.GetComponent<Rigidbody>()); }, 1.3f},
      {"the crate's box switched off, the crate put on the ground, the box switched on", false,
       [](GameObject& crate) {
         crate.GetComponent<BoxCollider>()->setEnabled(false);
         steps(crate.world(), 5);
         crate.transform()->setPosition(Vec3(0, 0.75f, 0));
         steps(crate.world(), 5);
         crate.GetComponent<BoxCollider>()->setEnabled(true);
       },
       1.3f},
      {"the crate standing in the air given a body", false, [](GameObject& crate) { addBody(&crate, false); }, 0.3f},
      {"the crate standing in the air given a body, made kinematic once it landed", false,
       [](GameObject& crate) {
         Rigidbody* body = addBody(&crate, false);
         steps(crate.world(), 100);
         body->isKinematic = true;
       },
       1.3f},
      {"the crate standing in the air given a kinematic body that is made dynamic", false,
       [](GameObject& crate) {
         Rigidbody* body = addBody(&crate, true);
         steps(crate.world(), 5);
         body->isKinematic = false;
       },
       0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    addBox(make(w, "Ground", Vec3(0, -0.25f, 0)), Vec3(10, 1, 10));
    GameObject* crate = make(w, "Crate", Vec3(0, 2, 0));
    addBox(crate, Vec3(1, 1, 1));
    if (c.crateFalls) addBody(crate, false);
    steps(w, 100);
    c.change(*crate);
    steps(w, 100);
    ASSERT_NEAR(crate->transform()->position().y, 0.75f, 1e-3f) << "the crate on the ground";
    GameObject* note = make(w, "Note", Vec3(0, 3, 0));
    addBody(note, false);
    addBox(note, Vec3(0.4f, 0.1f, 0.4f));
    steps(w, 100);
    EXPECT_NEAR(note->transform()->position().y, c.noteHeight, 1e-3f);
  }
}

TEST_F(PhysicsTest, ABoxTakenFromUnderOneBodyToUnderAnotherLeavesTheFirst) {
  // A crate floating on a body of its own carries a box on a child; the child is put under a
  // kinematic holder whose place is inside a post. The crate no longer has that box: nothing pushes
  // it out of the post.
  GameObject* crate = make(world, "Crate", Vec3(0, 2, 0));
  addBody(crate, false, false);
  GameObject* side = make(world, "Side", Vec3(0, 2, 0), crate->transform());
  addBox(side, Vec3(1, 1, 1));
  GameObject* holder = make(world, "Holder", Vec3(3, 2, 0));
  addBody(holder, true);
  addBox(make(world, "Post", Vec3(3, 2, 0)), Vec3(1, 4, 1));
  steps(world, 5);
  side->transform()->SetParent(holder->transform(), false);
  steps(world, 5);
  EXPECT_EQ(crate->transform()->position(), Vec3(0, 2, 0));
  EXPECT_EQ(side->transform()->position(), Vec3(3, 2, 0));
}

TEST_F(PhysicsTest, ATriggerOnAChildPairsWhileItsStillParentHasABody) {
  GameObject* wall = make(world, "Wall", Vec3(0, 0, 0));
  addBox(wall, Vec3(1, 1, 1));
  wall->AddComponent<TriggerJournal>();
  GameObject* crate = make(world, "Crate", Vec3(0, 0, 0));
  GameObject* side = make(world, "Side", Vec3(0, 0, 0), crate->transform());
  addBox(side, Vec3(1, 1, 1), true);
  side->AddComponent<TriggerJournal>();
  steps(world, 5);
  EXPECT_EQ(take(), Journal{}) << "no body, no pair";
  Rigidbody* body = addBody(crate, true);
  steps(world, 5);
  EXPECT_EQ(take(), (Journal{"Wall:enter:Side", "Side:enter:Wall"}));
  DestroyImmediate(body);
  steps(world, 5);
  EXPECT_EQ(take(), (Journal{"Wall:exit:Side", "Side:exit:Wall"}));
}

TEST_F(PhysicsTest, ANoteLyingStillKeepsItsBoxWhenABodyEnabledBeforeItGoes) {
  addBox(make(world, "Ground", Vec3(0, -0.25f, 0)), Vec3(10, 1, 10));
  Rigidbody* early = addBody(make(world, "Early", Vec3(20, 0, 0)), true);
  GameObject* note = make(world, "Note", Vec3(0, 1, 0));
  addBody(note, false);
  addBox(note, Vec3(0.4f, 0.1f, 0.4f));
  steps(world, 100);
  const float lying = note->transform()->position().y;
  ASSERT_NEAR(lying, 0.3f, 1e-3f);
  DestroyImmediate(early);
  steps(world, 1);
  EXPECT_EQ(note->transform()->position().y, lying) << "still lying on the ground";
  world.Find("Ground")->transform()->Translate(Vec3(0, 0.5f, 0), Space::World);
  steps(world, 50);
  EXPECT_NEAR(note->transform()->position().y, 0.8f, 1e-3f) << "lifted by the ground";
}

// A note lying still on the ground keeps its box from step to step; a trigger beside it that comes
// to it, grows onto it, or a kinematic body carrying one in, gives one enter, and one exit as the
// trigger leaves, shrinks, is switched off, destroyed or deactivated (its own components, inactive
// then, hear nothing). The note lies still throughout.
TEST_F(PhysicsTest, ANoteLyingStillPairsWithATriggerThatComesToItAndGoes) {
  struct Case {
    const char* name;
    bool carried;  // the trigger has a kinematic body
    std::function<void(GameObject& bell, BoxCollider& box)> in, out;
    bool exitAtOnce;  // the exit comes from inside `out`, before the next step
    Journal exit = {"Note:exit:Bell", "Bell:exit:Note"};
  };
  auto moveIn = [](GameObject& bell, BoxCollider&) { bell.transform()->setPosition(Vec3(0, 0.55f, 0)); };
  auto moveOut = [](GameObject& bell, BoxCollider&) { bell.transform()->setPosition(Vec3(2, 0.55f, 0)); };
  const std::vector<Case> cases = {
      {"moved in and away", false, moveIn, moveOut, false},
      {"grown onto it and shrunk", false, [](GameObject&, BoxCollider& box) { box.size.x = 4.5f; },
       [](GameObject&, BoxCollider& box) { box.size.x = 0.5f; }, false},
      {"moved in and switched off", false, moveIn, [](GameObject&, BoxCollider& box) { box.setEnabled(false); },
       true},
      {"moved in and destroyed", false, moveIn, [](GameObject&, BoxCollider& box) { DestroyImmediate(&box); },
       true},
      {"moved in and deactivated", false, moveIn, [](GameObject& bell, BoxCollider&) { bell.SetActive(false); },
       true, {"Note:exit:Bell"}},
      {"carried in and away by a kinematic body", true, moveIn, moveOut, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    journal.clear();
    addBox(make(w, "Ground", Vec3(0, -0.25f, 0)), Vec3(10, 1, 10));
    GameObject* note = make(w, "Note", Vec3(0, 1, 0));
    addBody(note, false);
    addBox(note, Vec3(0.4f, 0.1f, 0.4f));
    note->AddComponent<TriggerJournal>();
    GameObject* bell = make(w, "Bell", Vec3(2, 0.55f, 0));  // above the ground, level with the note's top
    if (c.carried) addBody(bell, true);
    BoxCollider* box = addBox(bell, Vec3(0.5f, 0.5f, 0.5f), true);
    bell->AddComponent<TriggerJournal>();
    steps(w, 100);
    const Vec3 lying = note->transform()->position();
    ASSERT_NEAR(lying.y, 0.3f, 1e-3f) << "lying on the ground";
    EXPECT_EQ(take(), Journal{});

    c.in(*bell, *box);
    steps(w, 3);
    EXPECT_EQ(take(), (Journal{"Note:enter:Bell", "Bell:enter:Note"}));
    c.out(*bell, *box);
    if (c.exitAtOnce) {
      EXPECT_EQ(take(), c.exit) << "at once";
    }
    steps(w, 3);
    EXPECT_EQ(take(), c.exitAtOnce ? Journal{} : c.exit);
    EXPECT_EQ(note->transform()->position(), lying) << "still lying where it was";
  }
}

// Lying still gives, to the bit, what moving it step by step would: a box that is near the note
// (their bounds overlap) but does not touch it turns a little at every step in one world, so the
// note there is worked out at every step, and stands still in the other.
TEST_F(PhysicsTest, ANoteLyingStillEndsWhereWorkingOutEveryStepPutsIt) {
  struct Run {
    World world;
    GameObject* note = nullptr;
    GameObject* block = nullptr;
  };
  auto build = [](Run& r) {
    addBox(make(r.world, "Ground", Vec3(0, -0.25f, 0)), Vec3(10, 1, 10));
    r.block = make(r.world, "Block", Vec3(0.81f, 0.75f, 0.81f));
    r.block->transform()->setRotation(math::Euler(0, 45, 0));
    addBox(r.block, Vec3(1, 1, 1));
    r.note = make(r.world, "Note", Vec3(0, 1.3f, 0));
    addBody(r.note, false);
    addBox(r.note, Vec3(0.4f, 0.1f, 0.4f));
  };
  Run still, turning;
  build(still);
  build(turning);
  for (int i = 0; i < 200; ++i) {
    turning.block->transform()->setRotation(math::Euler(0, i % 2 ? 45.0f : 44.0f, 0));
    still.world.Step(0.02);
    turning.world.Step(0.02);
    Vec3 a = still.note->transform()->position(), b = turning.note->transform()->position();
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "step " << i;
    Vec3 va = still.note->GetComponent<Rigidbody>()->velocity, vb = turning.note->GetComponent<Rigidbody>()->velocity;
    ASSERT_EQ(std::memcmp(&va, &vb, sizeof va), 0) << "step " << i;
  }
  EXPECT_NEAR(still.note->transform()->position().y, 0.3f, 1e-3f);
}

TEST_F(PhysicsTest, ImpulsesChangeTheVelocityAtOnceForcesOverOneStep) {
  struct Case {
    const char* name;
    float mass;
    bool kinematic;
    ForceMode mode;
    float atOnce;     // upward velocity right after AddForce(0, 10, 0)
    float afterStep;  // and after each of the next two steps
  };
  for (const Case& c : {Case{"impulse", 1, false, ForceMode::Impulse, 10, 10},
                        Case{"impulse on twice the mass", 2, false, ForceMode::Impulse, 5, 5},
                        Case{"force on twice the mass", 2, false, ForceMode::Force, 0, 10.0f / 2 * 0.02f},
                        Case{"impulse on a kinematic body", 1, true, ForceMode::Impulse, 0, 0},
                        Case{"force on a kinematic body", 1, true, ForceMode::Force, 0, 0}}) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* b = make(w, "Body", Vec3(0, 0, 0));
    Rigidbody* rb = addBody(b, c.kinematic, false);
    rb->mass = c.mass;
    addBox(b, Vec3(1, 1, 1));
    rb->AddForce(Vec3(0, 10, 0), c.mode);
    EXPECT_FLOAT_EQ(rb->velocity.y, c.atOnce);
    steps(w, 1);
    EXPECT_FLOAT_EQ(rb->velocity.y, c.afterStep);
    steps(w, 1);
    EXPECT_FLOAT_EQ(rb->velocity.y, c.afterStep) << "a force acts for one step only";
  }
}

TEST_F(PhysicsTest, ANoteThrownUpWithAnImpulseOfFiveRisesAndLandsAgain) {
  addBox(make(world, "Ground", Vec3(0, -0.5f, 0)), Vec3(10, 1, 10));
  GameObject* note = make(world, "Note", Vec3(0, 0.05f, 0));
  Rigidbody* rb = addBody(note, false);
  addBox(note, Vec3(0.4f, 0.1f, 0.2f));
  steps(world, 5);
  rb->AddForce(Vec3(0, 5, 0), ForceMode::Impulse);
  float highest = 0;
  int landedAfter = -1;
  for (int i = 1; i <= 100 && landedAfter < 0; ++i) {
    steps(world, 1);
    float y = note->transform()->position().y;
    highest = std::max(highest, y);
    if (i > 5 && y <= 0.0501f) landedAfter = i;
  }
  EXPECT_NEAR(highest, 0.05f + 5 * 5 / (2 * 9.81f), 0.06f);  // v² / 2g, as the steps sample it
  EXPECT_NEAR(landedAfter * 0.02f, 2 * 5 / 9.81f, 0.03f);    // 2v / g
  EXPECT_EQ(rb->velocity, Vec3(0, 0, 0));
}

TEST_F(PhysicsTest, ConstraintsFreezeMovementAndTurningAlongTheirAxes) {
  // Ten steps with gravity, velocity (1, 0, 1) and a spin of (1, 1, 0) radians a second.
  using C = RigidbodyConstraints;
  const float fall = -55 * 9.81f * 0.02f * 0.02f;
  const Quat fullTurn = math::AngleAxis(std::sqrt(2.0f) * 0.2f * math::kRad2Deg, glm::normalize(Vec3(1, 1, 0)));
  const Quat aboutX = math::AngleAxis(0.2f * math::kRad2Deg, Vec3(1, 0, 0));
  struct Case {
    const char* name;
    C constraints;
    Vec3 position;
    Quat rotation;
  };
  for (const Case& c : {Case{"none", C::None, Vec3(0.2f, fall, 0.2f), fullTurn},
                        Case{"height frozen, as a carried cake piece", C::FreezePositionY | C::FreezeRotation,
                             Vec3(0.2f, 0, 0.2f), math::Identity()},
                        Case{"x and z frozen", C::FreezePositionX | C::FreezePositionZ, Vec3(0, fall, 0), fullTurn},
                        Case{"turning about y frozen", C::FreezeRotationY, Vec3(0.2f, fall, 0.2f), aboutX},
                        Case{"everything frozen", C::FreezeAll, Vec3(0, 0, 0), math::Identity()}}) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* b = make(w, "Body", Vec3(0, 0, 0));
    Rigidbody* rb = addBody(b, false);
    addBox(b, Vec3(1, 1, 1));
    rb->constraints = c.constraints;
    rb->velocity = Vec3(1, 0, 1);
    rb->angularVelocity = Vec3(1, 1, 0);
    steps(w, 10);
    Vec3 p = b->transform()->position();
    EXPECT_NEAR(p.x, c.position.x, 1e-4f);
    EXPECT_NEAR(p.y, c.position.y, 1e-4f);
    EXPECT_NEAR(p.z, c.position.z, 1e-4f);
    EXPECT_NEAR(math::Angle(b->transform()->rotation(), c.rotation), 0, 0.05f);
  }
}

// ---- Ray probes ------------------------------------------------------------------------------

TEST_F(PhysicsTest, ADownwardProbeFindsTheNearestBoxOnTheMasksLayers) {
  // The ground (layer 8) has its top at y = 0; a stair step (layer 9) stands on it with its top at
  // 1.25; a trigger (layer 8) floats above with its top at 3.5; a switched-off box (layer 8) at
  // x = -3 and a box on layer 10 at x = 3, both with tops at 2.
  auto onLayer = [&](const char* name, int layer, Vec3 at, Vec3 size, bool trigger = false) {
    GameObject* o = make(world, name, at);
    o->setLayer(layer);
    return addBox(o, size, trigger);
  };
  onLayer("Ground", 8, Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  onLayer("9", 9, Vec3(0, 1, 0), Vec3(2, 0.5f, 2));
  onLayer("Trigger", 8, Vec3(0, 3, 0), Vec3(2, 1, 2), true);
  onLayer("Off", 8, Vec3(-3, 1.5f, 0), Vec3(1, 1, 1))->setEnabled(false);
  onLayer("Other", 10, Vec3(3, 1.5f, 0), Vec3(1, 1, 1));
  const int ground = 1 << 8, stairs = 1 << 9, other = 1 << 10;

  struct Case {
    const char* name;
    Vec3 origin;
    float maxDistance;
    int mask;
    bool triggers;
    const char* hit;  // null for no hit
    float y;
  };
  const float far = math::kInfinity;
  for (const Case& c : {
           Case{"ground layer only: the step is not seen, nor the trigger", Vec3(0, 10, 0), far, ground, false,
                "Ground", 0},
           Case{"ground layer with triggers", Vec3(0, 10, 0), far, ground, true, "Trigger", 3.5f},
           Case{"stair layer", Vec3(0, 10, 0), far, stairs, false, "9", 1.25f},
           Case{"both layers: the nearer", Vec3(0, 10, 0), far, ground | stairs, false, "9", 1.25f},
           Case{"too short", Vec3(0, 10, 0), 9.99f, ground, false, nullptr, 0},
           Case{"exactly long enough", Vec3(0, 10, 0), 10, ground, false, "Ground", 0},
           Case{"from inside the step: the step is not hit", Vec3(0, 1, 0), far, ground | stairs, false, "Ground", 0},
           Case{"a switched-off box is not hit", Vec3(-3, 10, 0), far, ground, false, "Ground", 0},
           Case{"another layer's box under the ray, not in the mask", Vec3(3, 10, 0), far, ground, false, "Ground", 0},
           Case{"another layer's box in the mask", Vec3(3, 10, 0), far, other, false, "Other", 2},
           Case{"no layer", Vec3(0, 10, 0), far, 0, true, nullptr, 0},
           Case{"beside everything", Vec3(20, 10, 0), far, Physics::kAllLayers, true, nullptr, 0},
       }) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, Vec3(0, -1, 0), hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, c.hit != nullptr);
    if (!found) continue;
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.collider->name(), c.hit);
    EXPECT_NEAR(hit.point.y, c.y, 1e-5f);
    EXPECT_NEAR(hit.point.x, c.origin.x, 1e-5f);
    EXPECT_NEAR(hit.distance, c.origin.y - c.y, 1e-5f);
    EXPECT_EQ(hit.normal, Vec3(0, 1, 0));
  }
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, 0, 0))) << "a zero direction hits nothing";
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -5, 0))) << "the direction need not be of unit length";
}

// ---- Determinism -----------------------------------------------------------------------------

// A seeded scene: notes scattered over a track of ground tiles, thrown up with random impulses,
// while the bride runs through gates. Gives every note's final position and the reports.
std::pair<std::vector<Vec3>, Journal> playScatteredNotes(uint64_t seed, Journal& journal) {
  World w;
  Random::Seed(seed);
  for (int i = 0; i < 10; ++i) addBox(make(w, "Tile", Vec3(0, -0.5f, 2.0f * static_cast<float>(i))), Vec3(20, 1, 2));
  for (int i = 0; i < 4; ++i) makeGate(w, "Gate" + std::to_string(i), 3.0f + 4.0f * static_cast<float>(i));
  makeBride(w);
  std::vector<Rigidbody*> notes;
  // Each draw is a statement of its own: the order in which a call's arguments are worked out is
  // left to the compiler, and the scene must be the same with every compiler.
  for (int i = 0; i < 30; ++i) {
    const float z = Random::Range(0.0f, 18.0f);
    const float y = Random::Range(0.5f, 3.0f);
    const float x = Random::Range(-1.5f, 1.5f);
    GameObject* note = make(w, "Note" + std::to_string(i), Vec3(x, y, z));
    note->transform()->setEulerAngles(Vec3(0, Random::Range(0.0f, 90.0f), 0));
    notes.push_back(addBody(note, false));
    addBox(note, Vec3(0.4f, 0.1f, 0.2f), true);
    addBox(note, Vec3(0.4f, 0.1f, 0.2f));
  }
  FrameLoop loop(w, 1.0 / 60);
  for (int round = 0; round < 3; ++round) {
    for (Rigidbody* note : notes) {
      const float up = Random::Range(2.0f, 5.0f);
      const float side = Random::Range(-1.0f, 1.0f);
      note->AddForce(Vec3(side, up, 0), ForceMode::Impulse);
    }
    loop.seconds(1);
  }
  std::vector<Vec3> positions;
  for (Rigidbody* note : notes) positions.push_back(note->position());
  return {positions, std::exchange(journal, {})};
}

TEST_F(PhysicsTest, TheSameSeedAndInputGiveTheSameRun) {
  auto [first, firstReports] = playScatteredNotes(7, journal);
  auto [second, secondReports] = playScatteredNotes(7, journal);
  EXPECT_EQ(first, second);  // exactly, not nearly
  EXPECT_EQ(firstReports, secondReports);
  // The run is not trivially repeatable: the notes landed and the player met gates and notes.
  EXPECT_GT(firstReports.size(), 8u);
  for (const Vec3& p : first) EXPECT_NEAR(p.y, 0.05f, 0.01f);
  auto [other, otherReports] = playScatteredNotes(8, journal);
  EXPECT_NE(first, other);
}

// ---- Content ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesBoxesAndMasksLoadFromContentAndCopyWithTheirFields) {
  auto error = Content::LoadSceneText(world, R"({"objects": [
    {"name": "Piece", "tag": "Player", "layer": 9,
     "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false, "mass": 2, "constraints": 58},
                    {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.6, 1.8, 0.6], "isTrigger": true},
                    {"type": "BoxCollider", "enabled": false},
                    {"type": "GroundProbe", "layer": {"value": 768}}]}
  ]})",
                                      "physics_test");
  ASSERT_FALSE(error) << error->text();
  GameObject* original = world.Find("Piece");
  GameObject* copy = Content::Instantiate(world, *original);
  for (GameObject* piece : {original, copy}) {
    SCOPED_TRACE(piece == original ? "loaded" : "copied");
    auto* rb = piece->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_EQ(rb->mass, 2);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    auto boxes = piece->GetComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->center, Vec3(0, 0.9f, 0));
    EXPECT_EQ(boxes[0]->size, Vec3(0.6f, 1.8f, 0.6f));
    EXPECT_TRUE(boxes[0]->isTrigger);
    EXPECT_TRUE(boxes[0]->enabled());
    EXPECT_EQ(boxes[1]->size, Vec3(1, 1, 1));
    EXPECT_FALSE(boxes[1]->isTrigger);
    EXPECT_FALSE(boxes[1]->enabled());
    LayerMask mask = piece->GetComponent<GroundProbe>()->layer;
    EXPECT_TRUE(mask.Contains(8) && mask.Contains(9));
    EXPECT_FALSE(mask.Contains(0) || mask.Contains(10) || mask.Contains(40));
  }

  // A field of the wrong kind refuses the file and says where.
  error = Content::LoadSceneText(world, R"({"objects": [
    {"name": "Bad", "components": [{"type": "BoxCollider", "isTrigger": 3}]}]})",
                                 "bad_box");
  ASSERT_TRUE(error);
  EXPECT_NE(error->text().find("bad_box"), std::string::npos) << error->text();
  EXPECT_NE(error->text().find("isTrigger"), std::string::npos) << error->text();
  EXPECT_FALSE(world.Find("Bad"));
}

}  // namespace
}  // namespace platform
