#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace platform {
namespace {

// Writes "name:Event" for every lifecycle call into a shared journal, and can run an action on a
// chosen call to change the world mid-frame.
class Recorder : public Component {
  AISLE_COMPONENT(Recorder)

 public:
  static inline std::vector<std::string>* journal = nullptr;
  std::function<void(Recorder&, const std::string&)> onCall;

  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void FixedUpdate() override { note("FixedUpdate"); }
  void Update() override { note("Update"); }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }

 private:
  void note(const std::string& event) {
    if (journal) journal->push_back(name() + ":" + event);
    if (onCall) onCall(*this, event);
  }
};

struct LifecycleTest : ::testing::Test {
  World world;
  std::vector<std::string> journal;

  LifecycleTest() { Recorder::journal = &journal; }
  ~LifecycleTest() override { Recorder::journal = nullptr; }

  Recorder* make(const std::string& name, Transform* parent = nullptr) {
    return world.CreateObject(name, parent)->AddComponent<Recorder>();
  }
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, CallsArriveInFrameOrder) {
  world.clock().fixedDeltaTime = 0.02f;
  make("A");
  EXPECT_EQ(take(), (Calls{"A:Awake", "A:OnEnable"}));

  world.Step(0.02);
  EXPECT_EQ(take(), (Calls{"A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));

  world.Step(0.05);  // 0.05 s of game time holds two fixed steps and leaves 0.01 s over
  EXPECT_EQ(take(), (Calls{"A:FixedUpdate", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
  world.Step(0.005);  // 0.015 s accumulated: no fixed step
  EXPECT_EQ(take(), (Calls{"A:Update", "A:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsCreatedActivatedAndDestroyedMidFrame) {
  Recorder* a = make("A");
  Recorder* b = make("B");
  b->gameObject()->SetActive(false);
  world.Step(0.01);
  take();

  // During A's Update: create C, activate B, destroy A at the end of the frame.
  a->onCall = [&](Recorder& self, const std::string& event) {
    if (event != "Update") return;
    self.onCall = nullptr;
    GameObject* c = world.CreateObject("C");
    c->AddComponent<Recorder>();
    b->gameObject()->SetActive(true);
    world.Destroy(self.gameObject());
  };
  world.Step(0.01);
  EXPECT_EQ(take(), (Calls{"A:FixedUpdate", "A:Update", "C:Awake", "C:OnEnable",  // C joins the per-frame calls next frame
                           "B:OnEnable",                            // B was awake since its creation
                           "A:LateUpdate", "A:OnDisable", "A:OnDestroy"}));

  world.Step(0.01);
  EXPECT_EQ(take(), (Calls{"C:Start", "B:Start", "B:Update", "C:Update", "B:LateUpdate", "C:LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsForActivationAndStartRunsOnce) {
  GameObject* parent = world.CreateObject("Parent");
  parent->SetActive(false);
  GameObject* child = world.CreateObject("Child", parent->transform());
  auto* recorder = child->AddComponent<Recorder>();
  world.Step(0.01);
  EXPECT_TRUE(take().empty());  // inside an inactive parent: not even Awake

  parent->SetActive(true);
  EXPECT_EQ(take(), (Calls{"Child:Awake", "Child:OnEnable"}));
  recorder->setEnabled(false);
  recorder->setEnabled(true);
  EXPECT_EQ(take(), (Calls{"Child:OnDisable", "Child:OnEnable"}));
  world.Step(0.01);
  parent->SetActive(false);
  parent->SetActive(true);
  world.Step(0.01);
  EXPECT_EQ(take(), (Calls{"Child:Start", "Child:FixedUpdate", "Child:Update", "Child:LateUpdate", "Child:OnDisable", "Child:OnEnable",
                           "Child:Update", "Child:LateUpdate"}));
}

// A new object's transform is awake and enabled exactly when its object is active where it was
// made; a root made under construction wakes nothing of its tree until it is finished.
TEST_F(LifecycleTest, ATransformWakesWithItsObjectAndATreeUnderConstructionWakesWhenFinished) {
  GameObject* hidden = world.CreateObject("Hidden");
  hidden->SetActive(false);
  GameObject* shown = world.CreateObject("Shown");
  struct Case {
    const char* what;
    Transform* parent;
    bool active;
  };
  for (const Case& c : {Case{"a root", nullptr, true}, Case{"under an active parent", shown->transform(), true},
                        Case{"under an inactive parent", hidden->transform(), false}}) {
    SCOPED_TRACE(c.what);
    GameObject* made = world.CreateObject("Made", c.parent);
    EXPECT_EQ(made->transform()->parent(), c.parent);
    EXPECT_EQ(made->activeInHierarchy(), c.active);
    EXPECT_EQ(made->transform()->isActiveAndEnabled(), c.active);
  }
  hidden->SetActive(true);
  EXPECT_TRUE(hidden->transform()->children().back()->isActiveAndEnabled());

  GameObject* root = world.CreateUnderConstruction("Root");
  EXPECT_FALSE(root->activeInHierarchy());
  EXPECT_FALSE(root->transform()->isActiveAndEnabled());
  root->AddComponent<Recorder>();
  make("Leaf", world.CreateObject("Branch", root->transform())->transform());
  world.Step(0.01);
  EXPECT_TRUE(take().empty());

  world.FinishConstruction(root);
  EXPECT_EQ(take(), (Calls{"Root:Awake", "Root:OnEnable", "Leaf:Awake", "Leaf:OnEnable"}));
  EXPECT_TRUE(root->transform()->isActiveAndEnabled());
  EXPECT_TRUE(root->transform()->GetChild(0)->isActiveAndEnabled());
}

// A tree finished while it is inactive (switched off itself, or under an inactive parent) wakes
// nothing then, and wakes in order once it is switched on.
TEST_F(LifecycleTest, ATreeFinishedWhileInactiveWakesWhenSwitchedOn) {
  struct Case {
    const char* what;
    bool underHiddenParent;
  };
  for (const Case& c : {Case{"switched off itself", false}, Case{"under an inactive parent", true}}) {
    SCOPED_TRACE(c.what);
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    GameObject* root = world.CreateUnderConstruction("Root", c.underHiddenParent ? hidden->transform() : nullptr);
    root->AddComponent<Recorder>();
    make("Leaf", root->transform());
    if (!c.underHiddenParent) root->SetActive(false);
    world.FinishConstruction(root);
    world.Step(0.01);
    EXPECT_TRUE(take().empty());

    (c.underHiddenParent ? hidden : root)->SetActive(true);
    EXPECT_EQ(take(), (Calls{"Root:Awake", "Root:OnEnable", "Leaf:Awake", "Leaf:OnEnable"}));
    world.Step(0.01);
    EXPECT_EQ(take(), (Calls{"Root:Start", "Leaf:Start", "Root:FixedUpdate", "Leaf:FixedUpdate", "Root:Update",
                             "Leaf:Update", "Root:LateUpdate", "Leaf:LateUpdate"}));
    world.DestroyImmediate(hidden);
    world.DestroyImmediate(root);
    take();
  }
}

TEST_F(LifecycleTest, AnOnEnableSwitchingOtherObjectsAffectsTheTreeBeingSwitchedOnInOrder) {
  // A tree being switched on, whose second object's OnEnable switches on another tree (whose own
  // OnEnable switches on a third) and switches off the first tree's last object before its turn.
  for (bool switchOffLast : {false, true}) {
    SCOPED_TRACE(switchOffLast ? "the last object switched off" : "the last object left on");
    World scene;
    GameObject* first = scene.CreateObject("P");
    first->SetActive(false);
    scene.CreateObject("P0", first->transform())->AddComponent<Recorder>();
    Recorder* trigger = scene.CreateObject("P1", first->transform())->AddComponent<Recorder>();
    GameObject* last = scene.CreateObject("P2", first->transform());
    last->AddComponent<Recorder>();
    GameObject* other = scene.CreateObject("Q");
    other->SetActive(false);
    Recorder* otherTrigger = other->AddComponent<Recorder>();
    scene.CreateObject("Q0", other->transform())->AddComponent<Recorder>();
    GameObject* third = scene.CreateObject("R");
    third->SetActive(false);
    third->AddComponent<Recorder>();
    trigger->onCall = [&](Recorder&, const std::string& event) {
      if (event != "OnEnable") return;
      other->SetActive(true);
      if (switchOffLast) last->SetActive(false);
    };
    otherTrigger->onCall = [&](Recorder&, const std::string& event) {
      if (event == "OnEnable") third->SetActive(true);
    };

    first->SetActive(true);
    Calls expected{"P0:Awake", "P0:OnEnable", "P1:Awake", "P1:OnEnable", "Q:Awake", "Q:OnEnable",
                   "R:Awake",  "R:OnEnable",  "Q0:Awake", "Q0:OnEnable"};
    if (!switchOffLast) expected.insert(expected.end(), {"P2:Awake", "P2:OnEnable"});
    EXPECT_EQ(take(), expected);
    trigger->onCall = nullptr;
    otherTrigger->onCall = nullptr;
  }
}

TEST_F(LifecycleTest, ABranchSwitchedOffItselfKeepsItsPlaceWhenACallbackSwitchesItsTree) {
  {
    SCOPED_TRACE("an OnEnable switches on a hidden branch of the tree being switched on");
    World scene;
    GameObject* root = scene.CreateObject("P");
    root->SetActive(false);
    root->AddComponent<Recorder>();
    Recorder* trigger = scene.CreateObject("A", root->transform())->AddComponent<Recorder>();
    GameObject* hidden = scene.CreateObject("B", root->transform());
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>();
    scene.CreateObject("B0", hidden->transform())->AddComponent<Recorder>();
    scene.CreateObject("C", root->transform())->AddComponent<Recorder>();
    trigger->onCall = [&](Recorder&, const std::string& event) {
      if (event == "OnEnable") hidden->SetActive(true);
    };
    root->SetActive(true);
    EXPECT_EQ(take(), (Calls{"P:Awake", "P:OnEnable", "A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable",
                             "B0:Awake", "B0:OnEnable", "C:Awake", "C:OnEnable"}));
    trigger->onCall = nullptr;
  }
  {
    // The object switched off is X; its OnDisable switches off the parent P before X's child Y had
    // its turn, so Y goes off within P's tree, in P's order, before X's sibling S.
    SCOPED_TRACE("an OnDisable switches off the parent of the object being switched off");
    World scene;
    GameObject* parent = scene.CreateObject("P");
    parent->AddComponent<Recorder>();
    GameObject* switched = scene.CreateObject("X", parent->transform());
    Recorder* trigger = switched->AddComponent<Recorder>();
    scene.CreateObject("Y", switched->transform())->AddComponent<Recorder>();
    scene.CreateObject("S", parent->transform())->AddComponent<Recorder>();
    take();
    trigger->onCall = [&](Recorder&, const std::string& event) {
      if (event == "OnDisable") parent->SetActive(false);
    };
    switched->SetActive(false);
    EXPECT_EQ(take(), (Calls{"X:OnDisable", "P:OnDisable", "Y:OnDisable", "S:OnDisable"}));
    trigger->onCall = nullptr;
    switched->SetActive(true);
    EXPECT_EQ(take(), Calls{});
    parent->SetActive(true);
    EXPECT_EQ(take(), (Calls{"P:OnEnable", "X:OnEnable", "Y:OnEnable", "S:OnEnable"}));
  }
}

TEST_F(LifecycleTest, DestroyImmediateDisablesThenDestroysTheWholeTree) {
  Recorder* root = make("Root");
  make("Leaf", root->transform());
  world.Step(0.01);
  take();
  Ref<GameObject> leafRef = root->transform()->GetChild(0)->gameObject();
  Ref<Recorder> rootRef = root;

  world.DestroyImmediate(root->gameObject());
  EXPECT_EQ(take(), (Calls{"Root:OnDisable", "Leaf:OnDisable", "Root:OnDestroy", "Leaf:OnDestroy"}));
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(leafRef);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  world.Step(0.01);
  EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, ATreeDestroyedFromADestroyCallbackGoesWholeAndTheOuterTreeGoesOnWhole) {
  // Leaf's OnDisable destroys Other's tree (big enough to need more room than the last destroy
  // left); Root's tree must still go in full, each tree in its own order.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Recorder* root = make("Root");
    Recorder* leaf = make("Leaf", root->transform());
    make("Tip", leaf->transform());
    Recorder* other = make("Other");
    Transform* below = other->transform();
    for (int i = 0; i < 3; ++i) below = make("O" + std::to_string(i), below)->transform();
    world.Step(0.01);
    take();
    GameObject* otherObject = other->gameObject();
    leaf->onCall = [&](Recorder&, const std::string& event) {
      if (event == "OnDisable") world.DestroyImmediate(otherObject);
    };
    world.DestroyImmediate(root->gameObject());
    EXPECT_EQ(take(), (Calls{"Root:OnDisable", "Leaf:OnDisable", "Other:OnDisable", "O0:OnDisable", "O1:OnDisable",
                             "O2:OnDisable", "Other:OnDestroy", "O0:OnDestroy", "O1:OnDestroy", "O2:OnDestroy",
                             "Tip:OnDisable", "Root:OnDestroy", "Leaf:OnDestroy", "Tip:OnDestroy"}));
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    world.Step(0.01);
    EXPECT_TRUE(take().empty());
  }
}

// Systems that do not listen for destroyed components (a frame-only one here, made first) and two
// that do, each writing "system:object:type" into the journal after the component's OnDestroy.
struct FrameOnlySystem : WorldSystem {
  explicit FrameOnlySystem(World&) {}
};
struct DestroyListener : WorldSystem {
  explicit DestroyListener(World&) {}
  void onComponentDestroyed(Component& c) override {
    if (Recorder::journal) Recorder::journal->push_back(std::string(label) + ":" + c.name() + ":" + c.TypeName());
  }
  const char* label = "";
};
struct FirstListener : DestroyListener {
  explicit FirstListener(World& w) : DestroyListener(w) { label = "first"; }
};
struct SecondListener : DestroyListener {
  explicit SecondListener(World& w) : DestroyListener(w) { label = "second"; }
};

TEST_F(LifecycleTest, EverySystemThatListensIsToldOfEachDestroyedComponentInTurn) {
  world.system<FrameOnlySystem>();
  world.system<FirstListener>();
  Recorder* root = make("Root");
  make("Leaf", root->transform());
  take();
  world.DestroyImmediate(root->gameObject());  // the frame-only system is told once, then left out
  EXPECT_EQ(take(), (Calls{"Root:OnDisable", "Leaf:OnDisable", "first:Root:Transform", "Root:OnDestroy",
                           "first:Root:Recorder", "first:Leaf:Transform", "Leaf:OnDestroy", "first:Leaf:Recorder"}));

  world.system<SecondListener>();  // a listener made after that is told as well
  Recorder* lone = make("Lone");
  GameObject* loneObject = lone->gameObject();
  take();
  world.DestroyImmediate(lone);
  world.DestroyImmediate(loneObject);
  EXPECT_EQ(take(), (Calls{"Lone:OnDisable", "Lone:OnDestroy", "first:Lone:Recorder", "second:Lone:Recorder",
                           "first:Lone:Transform", "second:Lone:Transform"}));
}

// Systems that count how many of them were made, one of them asking for the other as it is made.
struct CountingSystem : WorldSystem {
  explicit CountingSystem(World& w) : world(&w) { ++made; }
  World* world;
  static inline int made = 0;
};
struct NeedsCounting : WorldSystem {
  explicit NeedsCounting(World& w) : counting(&w.system<CountingSystem>()) {}
  CountingSystem* counting;
};

TEST_F(LifecycleTest, EachWorldMakesEachSystemOnceOnFirstUse) {
  CountingSystem::made = 0;
  CountingSystem& mine = world.system<CountingSystem>();
  EXPECT_EQ(&world.system<CountingSystem>(), &mine);
  EXPECT_EQ(mine.world, &world);
  {
    World other;  // a world of its own asks for the same type: it gets a system of its own
    CountingSystem& theirs = other.system<CountingSystem>();
    EXPECT_NE(&theirs, &mine);
    EXPECT_EQ(theirs.world, &other);
    EXPECT_EQ(&other.system<CountingSystem>(), &theirs);
    EXPECT_EQ(CountingSystem::made, 2);
  }
  EXPECT_EQ(&world.system<CountingSystem>(), &mine);  // the other world's end leaves this one's alone
  EXPECT_EQ(CountingSystem::made, 2);

  // A type first asked for in another world, then in this one, which has the system it asks for.
  World first;
  NeedsCounting& theirs = first.system<NeedsCounting>();
  EXPECT_EQ(theirs.counting->world, &first);
  EXPECT_EQ(CountingSystem::made, 3);
  NeedsCounting& needs = world.system<NeedsCounting>();
  EXPECT_NE(&needs, &theirs);
  EXPECT_EQ(needs.counting, &mine);
  EXPECT_EQ(&first.system<NeedsCounting>(), &theirs);
  EXPECT_EQ(CountingSystem::made, 3);
}

TEST_F(LifecycleTest, RefReadsEmptyOnceItsTargetIsDestroyed) {
  Recorder* recorder = make("A");
  Ref<Recorder> component = recorder;
  Ref<GameObject> object = recorder->gameObject();
  Ref<Transform> transform = recorder->transform();
  world.Destroy(recorder->gameObject());
  EXPECT_TRUE(component && object && transform);  // Destroy waits for the end of the frame
  world.Step(0.01);
  EXPECT_FALSE(component);
  EXPECT_FALSE(object);
  EXPECT_FALSE(transform);
  EXPECT_EQ(component.get(), nullptr);
  EXPECT_TRUE(component == nullptr);
}

// The world's list of objects after each frame: destroyed ones gone, the rest in creation order.
TEST_F(LifecycleTest, DestroyedObjectsLeaveTheWorldsListAtTheEndOfTheirFrame) {
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& object : world.objects()) out.push_back(object->name());
    return out;
  };
  for (const char* name : {"A", "B", "C", "D", "E"}) make(name);
  make("F-child", world.Find("E")->transform());
  world.Step(0.01);

  // A later object first, then an earlier one, in one frame; a tree goes whole.
  world.Destroy(world.Find("E"));
  world.DestroyImmediate(world.Find("B"));
  world.Step(0.01);
  EXPECT_EQ(names(), (Calls{"A", "C", "D"}));

  // A frame that destroys nothing keeps the list; the very first and the newest objects go too.
  world.Step(0.01);
  EXPECT_EQ(names(), (Calls{"A", "C", "D"}));
  make("G");
  world.Destroy(world.Find("G"));
  world.Destroy(world.Find("A"));
  make("H");
  world.Step(0.01);
  EXPECT_EQ(names(), (Calls{"C", "D", "H"}));
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy) {
  Ref<GameObject> a = make("A")->gameObject();
  world.Destroy(a, 0.5f);
  FrameLoop loop(world, 0.1);
  loop.frames(4);
  EXPECT_TRUE(a);
  loop.frames(1);
  EXPECT_FALSE(a);
  EXPECT_EQ(world.Find("A"), nullptr);

  Recorder* b = make("B");
  Ref<GameObject> bObject = b->gameObject();
  world.DestroyImmediate(b);
  EXPECT_TRUE(bObject);
  EXPECT_EQ(bObject->GetComponent<Recorder>(), nullptr);
  world.DestroyImmediate(bObject->transform());  // refused: a Transform goes with its object
  EXPECT_NE(bObject->transform(), nullptr);
}

// The same destroy, whether the caller holds the object or component as itself, as a component or
// as a plain Object (as a delayed destroy does), through the world or the free function.
TEST_F(LifecycleTest, DestroyImmediateIsTheSameHoweverTheTargetIsHeld) {
  struct Case {
    const char* what;
    std::function<void(World&, Recorder&)> destroy;
    Calls calls;
    bool objectGoes;
    bool recorderGoes;
  };
  const Calls componentGoes{"A:OnDisable", "A:OnDestroy"};
  const Case cases[] = {
      {"the component", [](World& w, Recorder& r) { w.DestroyImmediate(&r); }, componentGoes, false, true},
      {"the component as a component",
       [](World& w, Recorder& r) { w.DestroyImmediate(static_cast<Component*>(&r)); }, componentGoes, false, true},
      {"the component as an object",
       [](World& w, Recorder& r) { w.DestroyImmediate(static_cast<Object*>(&r)); }, componentGoes, false, true},
      {"the component by the free function", [](World&, Recorder& r) { DestroyImmediate(&r); }, componentGoes, false,
       true},
      {"the component as an object by the free function",
       [](World&, Recorder& r) { DestroyImmediate(static_cast<Object*>(&r)); }, componentGoes, false, true},
      {"the game object", [](World& w, Recorder& r) { w.DestroyImmediate(r.gameObject()); }, componentGoes, true, true},
      {"the game object as an object",
       [](World& w, Recorder& r) { w.DestroyImmediate(static_cast<Object*>(r.gameObject())); }, componentGoes, true,
       true},
      {"the game object by the free function", [](World&, Recorder& r) { DestroyImmediate(r.gameObject()); },
       componentGoes, true, true},
      {"the transform, refused", [](World& w, Recorder& r) { w.DestroyImmediate(r.transform()); }, {}, false, false},
      {"the transform as an object, refused",
       [](World& w, Recorder& r) { w.DestroyImmediate(static_cast<Object*>(r.transform())); }, {}, false, false},
      {"nothing", [](World& w, Recorder&) { w.DestroyImmediate(static_cast<Component*>(nullptr)); }, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder* recorder = make("A");
    Ref<GameObject> object = recorder->gameObject();
    Ref<Recorder> held = recorder;
    take();
    c.destroy(world, *recorder);
    EXPECT_EQ(take(), c.calls);
    EXPECT_EQ(!object, c.objectGoes);
    EXPECT_EQ(!held, c.recorderGoes);
    if (object) {
      EXPECT_NE(object->transform(), nullptr);
      world.DestroyImmediate(object.get());
      take();
    }
  }
}

TEST_F(LifecycleTest, FindByTypeSeesActiveObjectsOnly) {
  Recorder* a = make("A");
  a->gameObject()->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true), a);
  Recorder* b = make("B");
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), b);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(world.Find("B"), b->gameObject());
}

TEST_F(LifecycleTest, ScenesDestroyEverythingButTheKeptObjects) {
  Recorder* kept = make("Kept");
  Recorder* child = make("Child", kept->transform());
  make("Gone");
  world.DontDestroyOnLoad(child->gameObject());  // keeps the whole tree it belongs to
  world.DestroyScene(world.activeScene());
  world.Step(0.01);
  EXPECT_TRUE(kept->alive());
  EXPECT_EQ(world.Find("Gone"), nullptr);
  EXPECT_EQ(kept->gameObject()->scene(), World::kKeepAliveScene);
}

TEST_F(LifecycleTest, TimeScaleAndClock) {
  FrameLoop loop(world, 0.1);
  world.clock().timeScale = 0.5f;
  loop.frames(10);
  EXPECT_NEAR(world.clock().time, 0.5, 1e-9);
  EXPECT_NEAR(world.clock().unscaledTime, 1.0, 1e-6);
  EXPECT_EQ(world.clock().frameCount, 10u);
  EXPECT_NEAR(world.clock().fixedTime, 0.5, 1e-6);  // 25 fixed steps of 0.02
  world.clock().timeScale = 0;
  loop.frames(3);
  EXPECT_NEAR(world.clock().time, 0.5, 1e-9);
  world.Step(2.0);  // a long frame adds at most a third of a second of game time
  world.clock().timeScale = 1;
  world.Step(2.0);
  EXPECT_NEAR(world.clock().time, 0.5 + 1.0 / 3.0, 1e-6);
}

}  // namespace
}  // namespace platform
