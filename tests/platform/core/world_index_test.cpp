// The world's indexes (the lists behind FindObjectOfType and GetComponent, the cached
// active-in-hierarchy state and the per-frame call lists) against what a plain walk over the
// scene gives, through changes of activation, parents, components and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace platform {
namespace {

class Marker : public Component {
  AISLE_COMPONENT(Marker)
};
// A search for Marker has to return these too, so one component belongs to the results of several
// types.
class GoldMarker : public Marker {
  AISLE_COMPONENT(GoldMarker)
};
// An interface outside the component classes, reached by a cross-cast.
struct Tagged {
  // The virtual destructor makes the type polymorphic, though the walk's dynamic_cast starts from
  // Component and reaches it sideways through TaggedMarker.
  virtual ~Tagged() = default;
};
class TaggedMarker : public Marker, public Tagged {
  AISLE_COMPONENT(TaggedMarker)
};
// Met only in a world of its own.
class DistantMarker : public Marker {
  AISLE_COMPONENT(DistantMarker)
};

// The scene walked object by object and component by component, with every object's chain of
// parents read each time.
bool walkedActive(const GameObject& object) {
  // Starts at the object itself, so its own switch counts as well as those of its parents; one
  // that is off anywhere on the way up is enough.
  for (const Transform* t = object.transform(); t; t = t->parent()) {
    if (!t->gameObject()->activeSelf()) return false;
  }
  return true;
}

// Gives the matches in the order of the world's objects and, within one, of its components. That
// order is part of what the indexes must reproduce, since the results are compared as whole lists.
template <class T>
std::vector<T*> walkedFind(const World& world, bool includeInactive) {
  std::vector<T*> found;
  for (const auto& object : world.objects()) {
    if (!object->alive() || (!includeInactive && !walkedActive(*object))) continue;
    for (const auto& c : object->components()) {
      if (!c->alive()) continue;
      // The cast matches subclasses as well as the type itself, and also finds interfaces such as
      // Tagged that don't derive from Component.
      if (T* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
  }
  return found;
}

// Returns the first living match in component order, whether or not the object is active. On B,
// asking for Marker gives the gold marker, because it was added before the plain one.
template <class T>
T* walkedGet(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->alive()) continue;
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

// Compares one type's searches with the walk, with and without inactive objects, and then
// GetComponent on each living object.
template <class T>
void expectLookupsMatchTheWalk(const World& world, const char* typeName) {
  SCOPED_TRACE(typeName);
  for (bool includeInactive : {false, true}) {
    SCOPED_TRACE(includeInactive ? "inactive included" : "active only");
    std::vector<T*> walked = walkedFind<T>(world, includeInactive);
    EXPECT_EQ(world.FindObjectsOfType<T>(includeInactive), walked);
    // The single search must agree with the front of the list, or give null where the walk finds
    // nothing.
    EXPECT_EQ(world.FindObjectOfType<T>(includeInactive), walked.empty() ? nullptr : walked.front());
  }
  for (const auto& object : world.objects()) {
    if (!object->alive()) continue;
    SCOPED_TRACE(object->name());
    EXPECT_EQ(object->GetComponent<T>(), walkedGet<T>(*object));
  }
}

// Runs the comparison for types that overlap: a tagged marker counts as Component, Marker,
// TaggedMarker and Tagged, so adding or removing one has to show in four searches. It also asks
// about each of these types, which matters to tests that care when a type is first asked about.
void expectIndexesMatchTheWalk(const World& world) {
  expectLookupsMatchTheWalk<Component>(world, "Component");
  expectLookupsMatchTheWalk<Transform>(world, "Transform");
  expectLookupsMatchTheWalk<Marker>(world, "Marker");
  expectLookupsMatchTheWalk<GoldMarker>(world, "GoldMarker");
  expectLookupsMatchTheWalk<TaggedMarker>(world, "TaggedMarker");
  expectLookupsMatchTheWalk<Tagged>(world, "Tagged");
  for (const auto& object : world.objects()) {
    if (!object->alive()) continue;
    SCOPED_TRACE(object->name());
    EXPECT_EQ(object->activeInHierarchy(), walkedActive(*object));
  }
}

// What the searches found before a change, each with the stamp it was kept with: while the stamp
// stays, the same search must find the same.
template <class T>
struct KeptSearch {
  // Members are initialised in the order they are declared, so the stamp is read before the two
  // searches are made.
  explicit KeptSearch(const World& world)
      : stamp(world.searchStamp<T>()), active(world.FindObjectsOfType<T>()), all(world.FindObjectsOfType<T>(true)) {}
  void expectStillRight(const World& world, const char* typeName) const {
    SCOPED_TRACE(typeName);
    // The promise runs one way. A changed stamp may come with the same results, so there is
    // nothing to check then.
    if (world.searchStamp<T>() != stamp) return;
    // The kept pointers are compared and never followed, so it doesn't matter if a component has
    // been destroyed since.
    EXPECT_EQ(world.FindObjectsOfType<T>(), active);
    EXPECT_EQ(world.FindObjectsOfType<T>(true), all);
  }
  uint64_t stamp;
  std::vector<T*> active, all;
};

// Holds one kept search for each type that expectIndexesMatchTheWalk looks up, so a type added
// there needs a member here as well.
struct KeptSearches {
  explicit KeptSearches(const World& world)
      : components(world), transforms(world), markers(world), gold(world), taggedMarkers(world), tagged(world) {}
  void expectStillRight(const World& world) const {
    components.expectStillRight(world, "Component");
    transforms.expectStillRight(world, "Transform");
    markers.expectStillRight(world, "Marker");
    gold.expectStillRight(world, "GoldMarker");
    taggedMarkers.expectStillRight(world, "TaggedMarker");
    tagged.expectStillRight(world, "Tagged");
  }
  KeptSearch<Component> components;
  KeptSearch<Transform> transforms;
  KeptSearch<Marker> markers;
  KeptSearch<GoldMarker> gold;
  KeptSearch<TaggedMarker> taggedMarkers;
  KeptSearch<Tagged> tagged;
};

// A, B (a gold marker and a plain one) with its child C (a tagged marker), D with nothing, and E,
// inactive, with a gold marker.
struct MarkedScene {
  // Declared ahead of the objects, whose initialisers use it. As built, an active search for
  // Marker finds four: A's, B's two and C's. Counting inactive objects adds E's gold marker as a
  // fifth.
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C", b->transform());
  GameObject* d = world.CreateObject("D");
  GameObject* e = world.CreateObject("E");

  MarkedScene() {
    a->AddComponent<Marker>();
    b->AddComponent<GoldMarker>();
    b->AddComponent<Marker>();
    c->AddComponent<TaggedMarker>();
    e->AddComponent<GoldMarker>();
    // E gets its marker while active and is switched off afterwards, so the marker has to drop out
    // of the active results.
    e->SetActive(false);
  }
};

TEST(WorldIndexTest, LookupsAndActivityMatchAWalkOfTheScene) {
  struct Case {
    const char* name;
    std::function<void(MarkedScene&)> change;
  };
  const Case cases[] = {
      {"as built", [](MarkedScene&) {}},
      {"a parent deactivated hides its child", [](MarkedScene& s) { s.b->SetActive(false); }},
      {"a child deactivated under an active parent", [](MarkedScene& s) { s.c->SetActive(false); }},
      {"a parent reactivated shows its child again",
       [](MarkedScene& s) {
         s.b->SetActive(false);
         s.b->SetActive(true);
       }},
      {"re-parented under an inactive object", [](MarkedScene& s) { s.c->transform()->SetParent(s.e->transform()); }},
      {"an inactive object re-parented under an object made inactive later",
       [](MarkedScene& s) {
         // E is switched on under an active parent and then hidden by A, so its own switch stays
         // on while it counts as inactive.
         s.e->transform()->SetParent(s.a->transform());
         s.e->SetActive(true);
         s.a->SetActive(false);
       }},
      {"a whole tree taken out from under an inactive parent",
       [](MarkedScene& s) {
         // Under E both B and its child C become inactive without their own switches being
         // touched; back at the root, both have to count as active again.
         s.b->transform()->SetParent(s.e->transform());
         s.b->transform()->SetParent(nullptr);
       }},
      {"children detached from their parent",
       [](MarkedScene& s) {
         s.b->SetActive(false);
         // C's own switch was never off, so once free of B it is active again, while B stays
         // inactive.
         s.b->transform()->DetachChildren();
       }},
      {"room made for copies of a tree, then copies made, and a component added to the oldest object",
       [](MarkedScene& s) {
         // Making room must not change what is found. The copies that follow are built by hand
         // with the same kinds of component as B and C.
         s.world.MakeRoomForCopies(*s.b, 3);
         for (int k = 0; k < 3; ++k) {
           GameObject* copy = s.world.CreateObject("B copy");
           copy->AddComponent<GoldMarker>();
           copy->AddComponent<Marker>();
           s.world.CreateObject("C copy", copy->transform())->AddComponent<TaggedMarker>();
         }
         // A stands ahead of the copies in the walk, so this late component has to be listed
         // before theirs.
         s.a->AddComponent<TaggedMarker>();
       }},
      {"room made for copies of an object of another world, of a kind this one has not met",
       [](MarkedScene& s) {
         // This world ends with the lambda, while the checks on the scene run afterwards, so the
         // scene's world must not depend on it by then.
         World other;
         other.CreateObject("Far")->AddComponent<DistantMarker>();
         s.world.MakeRoomForCopies(*other.objects()[0], 4);
         s.world.CreateObject("Near", s.a->transform())->AddComponent<DistantMarker>();
       }},
      {"a component added to the oldest object comes first", [](MarkedScene& s) { s.a->AddComponent<GoldMarker>(); }},
      {"a component added to an inactive object", [](MarkedScene& s) { s.e->AddComponent<TaggedMarker>(); }},
      {"a disabled component is still found", [](MarkedScene& s) { s.b->GetComponent<GoldMarker>()->setEnabled(false); }},
      {"the first of two markers destroyed at once",
       [](MarkedScene& s) { s.world.DestroyImmediate(s.b->GetComponent<GoldMarker>()); }},
      {"a parent destroyed at once takes its child", [](MarkedScene& s) { s.world.DestroyImmediate(s.b); }},
      {"an object destroyed at the end of the frame is found until then",
       [](MarkedScene& s) { s.world.Destroy(s.a); }},
      {"a child destroyed, then one made in its place",
       [](MarkedScene& s) {
         s.world.DestroyImmediate(s.c);
         // The new child comes after D and E in creation order although it hangs where C did.
         s.world.CreateObject("C2", s.b->transform())->AddComponent<TaggedMarker>();
       }},
      {"markers of a row destroyed alone here and there, on both sides of a frame, with one added before them",
       [](MarkedScene& s) {
         std::vector<Marker*> row;
         for (int k = 0; k < 8; ++k) row.push_back(s.world.CreateObject("Row")->AddComponent<Marker>());
         // Leaves 0, 2, 5 and 7 of the row; after the frame 0 and 7 go too, so 2 and 5 remain.
         // Gaps thus open in the middle and at both ends, with a gold marker added to A in
         // between.
         for (int k : {1, 3, 4, 6}) s.world.DestroyImmediate(row[static_cast<size_t>(k)]);
         s.a->AddComponent<GoldMarker>();
         s.world.Step(0.01);
         for (int k : {0, 7}) s.world.DestroyImmediate(row[static_cast<size_t>(k)]);
       }},
      {"a scene's objects destroyed", [](MarkedScene& s) { s.world.DestroyScene(s.world.activeScene()); }},
      {"a tree filled in and finished",
       [](MarkedScene& s) {
         // B is already in the scene with its child when it goes back under construction, so both
         // leave the active results until it is finished.
         s.world.BeginConstruction(s.b);
         s.b->AddComponent<TaggedMarker>();
         s.world.FinishConstruction(s.b);
       }},
      {"an inactive object made under construction and finished under an active parent",
       [](MarkedScene& s) {
         GameObject* made = s.world.CreateUnderConstruction("Made", s.a->transform());
         made->AddComponent<GoldMarker>();
         s.world.FinishConstruction(made);
       }},
      {"objects destroyed one by one, newest first",
       [](MarkedScene& s) {
         // C has to go before B: destroying B takes its child along, and s.c would then point at a
         // destroyed object.
         for (GameObject* object : {s.e, s.c, s.b}) s.world.DestroyImmediate(object);
       }},
      {"objects destroyed one by one, oldest first, on both sides of a frame",
       [](MarkedScene& s) {
         // C again goes before B. D alone is left at the end, and it has no marker, so the marker
         // searches must come back empty.
         s.world.DestroyImmediate(s.a);
         s.world.DestroyImmediate(s.c);
         s.world.Step(0.01);
         s.world.DestroyImmediate(s.b);
         s.world.DestroyImmediate(s.e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool askedBefore : {true, false}) {
      SCOPED_TRACE(askedBefore ? "each type asked about before the change" : "each type first asked about after it");
      // Every pairing of a case with this switch gets a new scene, because the changes destroy and
      // move its objects.
      MarkedScene scene;
      if (askedBefore) expectIndexesMatchTheWalk(scene.world);  // the lists for each type are made here
      const KeptSearches kept(scene.world);
      c.change(scene);
      // Checked straight after the change and again after the frame: an index may be wrong at one
      // moment and right at the other.
      if (askedBefore) kept.expectStillRight(scene.world);
      expectIndexesMatchTheWalk(scene.world);
      // Destruction put off to the end of the frame happens here, so such a case is compared once
      // with the object still waiting and once with it gone.
      scene.world.Step(0.01);
      kept.expectStillRight(scene.world);
      expectIndexesMatchTheWalk(scene.world);
    }
  }
}

TEST(WorldIndexTest, ASearchStampStaysWhileNothingTheSearchSeesChanges) {
  struct Case {
    const char* name;
    std::function<void(MarkedScene&)> change;
  };
  // These touch things a GoldMarker search doesn't look at. B's GetComponent<Marker> returns its
  // gold marker, so the component disabled is one the search finds, and being disabled must not
  // count. C, moved under the inactive E, carries a tagged marker and no gold one.
  const Case cases[] = {
      {"a frame", [](MarkedScene& s) { s.world.Step(0.01); }},
      {"a marked object moved", [](MarkedScene& s) { s.b->transform()->setLocalPosition(Vec3(1, 2, 3)); }},
      {"a marker disabled", [](MarkedScene& s) { s.b->GetComponent<Marker>()->setEnabled(false); }},
      {"an active object switched on again", [](MarkedScene& s) { s.b->SetActive(true); }},
      {"a child switched off under an inactive parent",
       [](MarkedScene& s) { s.c->transform()->SetParent(s.e->transform()); }},
      {"an unmarked object made, switched off and destroyed",
       [](MarkedScene& s) {
         // Takes an object without markers through its whole life; none of the three steps may
         // touch the stamp.
         GameObject* plain = s.world.CreateObject("Plain", s.a->transform());
         plain->SetActive(false);
         s.world.DestroyImmediate(plain);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkedScene scene;
    const uint64_t before = scene.world.searchStamp<GoldMarker>();
    c.change(scene);
    EXPECT_EQ(scene.world.searchStamp<GoldMarker>(), before);
  }
}

TEST(WorldIndexTest, ASearchStampKeptFromAnotherWorldNeverMatches) {
  uint64_t earlier = 0;
  {
    // The inner block ends the first world before the second is made. Both are built by the same
    // steps, so stamps counted from the same start in each world would come out equal.
    MarkedScene first;
    earlier = first.world.searchStamp<Marker>();
  }
  MarkedScene second;  // mostly made where the first was
  EXPECT_NE(second.world.searchStamp<Marker>(), earlier);
}

TEST(WorldIndexTest, FindAnswersForTypesFirstAskedAboutAfterTheSceneChanged) {
  MarkedScene scene;
  // No Find call comes before these changes. Afterwards an active search for Tagged should give
  // A's new marker and then C's.
  scene.world.DestroyImmediate(scene.b->GetComponent<GoldMarker>());
  scene.c->transform()->SetParent(scene.a->transform());
  scene.a->AddComponent<TaggedMarker>();
  expectIndexesMatchTheWalk(scene.world);
}

TEST(WorldIndexTest, TypesAskedAboutBetweenChangesAreKeptUpToDate) {
  // Marker and GoldMarker are listed before a tagged marker comes and goes, Tagged only after it came.
  MarkedScene scene;
  // The results are thrown away; the calls are made so that these types have been asked about
  // before the changes.
  scene.world.FindObjectsOfType<Marker>();
  scene.world.FindObjectsOfType<GoldMarker>();
  TaggedMarker* added = scene.a->AddComponent<TaggedMarker>();
  // At this point the search sees two tagged markers, A's and C's. A's is destroyed next, D gets
  // one and C loses its own, so D's is the only one left at the end.
  scene.world.FindObjectsOfType<Tagged>();
  scene.world.DestroyImmediate(added);
  scene.d->AddComponent<TaggedMarker>();
  scene.world.DestroyImmediate(scene.c->GetComponent<TaggedMarker>());
  expectIndexesMatchTheWalk(scene.world);
}

class Watcher : public Component {
  AISLE_COMPONENT(Watcher)

 public:
  GameObject* other = nullptr;
  bool otherActiveAtAwake = false;
  // Follows the pointer without a check, so other must be set before the component wakes.
  void Awake() override { otherActiveAtAwake = other->activeInHierarchy(); }
};

TEST(WorldIndexTest, ObjectsBeingFilledInCountAsInactive) {
  World world;
  GameObject* first = world.CreateObject("First");
  GameObject* child = world.CreateObject("Child", first->transform());
  child->AddComponent<Marker>();
  GameObject* second = world.CreateObject("Second");
  // Both roots are reopened before anything is checked, and the child counts as inactive through
  // its parent, though its own switch is on.
  world.BeginConstruction(first);
  world.BeginConstruction(second);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
  EXPECT_NE(world.FindObjectOfType<Marker>(true), nullptr);

  // Every root is finished before any wakes: an Awake under the first already sees the second active.
  auto* watcher = child->AddComponent<Watcher>();
  // Setting the pointer after AddComponent is early enough because the child's root is still under
  // construction, so Awake waits for FinishConstruction.
  watcher->other = second;
  // Both roots go into one call. Finished one at a time, the first would wake its child while the
  // second still counted as inactive.
  world.FinishConstruction({first, second});
  EXPECT_TRUE(watcher->otherActiveAtAwake);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(world.FindObjectOfType<Marker>(), child->GetComponent<Marker>());
}

// ---- Per-frame calls ----------------------------------------------------------------------------

class Ticker : public Component {
  AISLE_COMPONENT(Ticker)

 public:
  // Shared by all tickers and followed without a check, so it must point at a journal before any
  // frame runs one.
  static inline std::vector<std::string>* journal = nullptr;
  std::string label;
  std::function<void(Ticker&)> onUpdate;
  void Update() override {
    // Written before the call below, so a ticker that destroys or switches off itself is still
    // recorded for this frame.
    journal->push_back(label);
    // The function is moved into a local first. That makes it run once, and it also keeps it alive
    // if the call destroys this ticker.
    if (auto call = std::exchange(onUpdate, nullptr)) call(*this);  // once
  }
};

class LateOnly : public Component {
  AISLE_COMPONENT(LateOnly)

 public:
  void LateUpdate() override {}
};

class Still : public Component {
  AISLE_COMPONENT(Still)
};

// Declared without AISLE_COMPONENT of its own.
class StillButLate : public Still {
 public:
  // Counts across all instances, so a test sets it back to zero before its frames.
  static inline int calls = 0;
  void LateUpdate() override { ++calls; }
};

TEST(WorldIndexTest, EachTypeKnowsWhichPerFrameMethodsItHas) {
  World world;
  GameObject* object = world.CreateObject("O");
  struct Case {
    const char* name;
    Component* component;
    unsigned phases;
  };
  // The list is evaluated from top to bottom, so the components are added in this order.
  // StillButLate overrides LateUpdate alone but, not declaring itself, is expected to report all
  // the frame phases.
  const Case cases[] = {
      {"Transform", object->transform(), 0},
      {"Ticker", object->AddComponent<Ticker>(), kUpdatePhase},
      {"LateOnly", object->AddComponent<LateOnly>(), kLateUpdatePhase},
      {"Still", object->AddComponent<Still>(), 0},
      {"a subclass that does not declare itself", object->AddComponent<StillButLate>(), kAllFramePhases},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.component->framePhases(), c.phases);
  }
  object->GetComponent<Ticker>()->label = "T";
  std::vector<std::string> journal;
  Ticker::journal = &journal;
  StillButLate::calls = 0;
  world.Step(0.01);
  world.Step(0.01);
  // Cleared before the local journal goes out of scope, so the static pointer never outlives it.
  Ticker::journal = nullptr;
  EXPECT_EQ(journal, (std::vector<std::string>{"T", "T"}));
  EXPECT_EQ(StillButLate::calls, 2);
}

// Three tickers, 1, 2 and 3, on objects of the same names, started by a first frame; each case
// changes the world (before the frames or in a ticker's Update) and lists the Updates of the next
// two frames, "|" between them.
struct TickerScene {
  World world;
  std::vector<std::string> journal;
  // Slot 0 stays null so that the index equals the ticker's label.
  Ticker* t[4] = {};

  TickerScene() {
    // The journal pointer is static, so two of these scenes must not be alive together.
    Ticker::journal = &journal;
    for (int i = 1; i <= 3; ++i) t[i] = make(std::to_string(i));
    world.Step(0.01);
    // Drops what the starting frame wrote, so that the counting begins with tickers already
    // running.
    journal.clear();
  }
  ~TickerScene() { Ticker::journal = nullptr; }
  // Without an object given, makes a new one named after the label; otherwise adds the ticker to
  // the given object, which can then hold two.
  Ticker* make(const std::string& label, GameObject* on = nullptr) {
    Ticker* ticker = (on ? on : world.CreateObject(label))->AddComponent<Ticker>();
    ticker->label = label;
    return ticker;
  }
  // Appends to whatever the journal already holds, so the caller clears it first. A ticker that
  // destroys itself in the first frame reads as "123|13".
  std::string twoFrames() {
    world.Step(0.01);
    journal.push_back("|");
    world.Step(0.01);
    std::string calls;
    for (const std::string& label : journal) calls += label;
    return calls;
  }
};

TEST(WorldIndexTest, UpdatesFollowCreationOrderThroughChanges) {
  struct Case {
    const char* name;
    std::function<void(TickerScene&)> change;
    const char* updates;
  };
  const Case cases[] = {
      {"unchanged", [](TickerScene&) {}, "123|123"},
      {"disabled then re-enabled keeps its place",
       [](TickerScene& s) {
         s.t[1]->setEnabled(false);
         s.t[1]->setEnabled(true);
       },
       "123|123"},
      {"its object deactivated and reactivated keeps its place",
       [](TickerScene& s) {
         s.t[2]->gameObject()->SetActive(false);
         // A whole frame passes while ticker 2 is off, so its place has to survive being left out
         // of one. What this frame writes is cleared before the counted ones.
         s.world.Step(0.01);
         s.t[2]->gameObject()->SetActive(true);
       },
       "123|123"},
      {"re-parented keeps its place", [](TickerScene& s) { s.t[1]->transform()->SetParent(s.t[3]->transform()); },
       "123|123"},
      {"added to the oldest object runs after the newer ones, in creation order",
       [](TickerScene& s) { s.make("4", s.t[1]->gameObject()); }, "1234|1234"},
      {"added during a frame joins the next",
       [](TickerScene& s) { s.t[2]->onUpdate = [&s](Ticker&) { s.make("4"); }; }, "123|1234"},
      {"destroyed at once ahead of the walk is skipped",
       [](TickerScene& s) { s.t[1]->onUpdate = [&s](Ticker&) { s.world.DestroyImmediate(s.t[3]); }; }, "12|12"},
      {"destroyed at the end of the frame runs in that frame",
       [](TickerScene& s) { s.t[1]->onUpdate = [&s](Ticker&) { s.world.Destroy(s.t[3]->gameObject()); }; }, "123|12"},
      {"destroying its own object",
       [](TickerScene& s) { s.t[2]->onUpdate = [&s](Ticker& self) { s.world.DestroyImmediate(self.gameObject()); }; },
       "123|13"},
      {"disabled ahead is skipped at once, behind from the next frame",
       [](TickerScene& s) {
         // Ticker 1 has already run when this happens and 3 has not: the first frame gives "12",
         // and the second has 2 alone.
         s.t[2]->onUpdate = [&s](Ticker&) {
           s.t[1]->setEnabled(false);
           s.t[3]->setEnabled(false);
         };
       },
       "12|2"},
      {"re-enabled ahead runs in the same frame, behind from the next",
       [](TickerScene& s) {
         s.t[1]->setEnabled(false);
         s.t[3]->setEnabled(false);
         // The reverse: 3 is still ahead and joins this frame, giving "23", while 1 is already
         // passed and waits for the next.
         s.t[2]->onUpdate = [&s](Ticker&) {
           s.t[1]->setEnabled(true);
           s.t[3]->setEnabled(true);
         };
       },
       "23|123"},
      {"disabled and re-enabled ahead in the same call still runs",
       [](TickerScene& s) {
         // Ticker 2 is still ahead of the walk, so being off for a moment must neither lose its
         // turn nor give it a second one.
         s.t[1]->onUpdate = [&s](Ticker&) {
           s.t[2]->setEnabled(false);
           s.t[2]->setEnabled(true);
         };
       },
       "123|123"},
      {"its own object deactivated in its call",
       [](TickerScene& s) { s.t[2]->onUpdate = [](Ticker& self) { self.gameObject()->SetActive(false); }; }, "123|13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickerScene scene;
    c.change(scene);
    // Removes the Updates of any frame that the change itself ran.
    scene.journal.clear();
    EXPECT_EQ(scene.twoFrames(), c.updates);
  }
}

// ---- The app leaving and coming back ------------------------------------------------------------

class Listener : public Component {
  AISLE_COMPONENT(Listener)

 public:
  static inline std::vector<std::string>* journal = nullptr;
  // Unlike the ticker's function, this one stays set and runs again at each later pause call.
  std::function<void()> onPause;
  void OnApplicationPause(bool paused) override {
    // Writes the name before running the function, with "+" for leaving and "-" for coming back;
    // the other listeners write into the same journal with signs of their own.
    journal->push_back(name() + (paused ? "+" : "-"));
    if (onPause) onPause();
  }
};

class OtherListener : public Component {
  AISLE_COMPONENT(OtherListener)

 public:
  void OnApplicationPause(bool paused) override { Listener::journal->push_back(name() + (paused ? "*" : "/")); }
};

// Declared without AISLE_COMPONENT of its own: told too.
class LateListener : public Still {
 public:
  void OnApplicationPause(bool paused) override { Listener::journal->push_back(name() + (paused ? "!" : "?")); }
};

TEST(WorldIndexTest, APauseTellsTheActiveListenersInTheOrderOfTheScene) {
  World world;
  std::vector<std::string> journal;
  Listener::journal = &journal;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C", b->transform());
  GameObject* d = world.CreateObject("D");
  GameObject* e = world.CreateObject("E");
  // Kinds met in another order than the objects': the later object's kind first.
  d->AddComponent<OtherListener>();
  b->AddComponent<Still>();
  b->AddComponent<Listener>();
  b->AddComponent<OtherListener>();
  a->AddComponent<LateListener>();
  a->AddComponent<Listener>();
  c->AddComponent<Listener>();
  // E is active but its listener is disabled; F below has an enabled listener on an inactive
  // object. Neither may appear in the journal.
  e->AddComponent<Listener>()->setEnabled(false);
  GameObject* f = world.CreateObject("F");
  f->AddComponent<Listener>();
  f->SetActive(false);
  // The same call that reports the per-frame methods also reports that a type listens for pauses.
  EXPECT_EQ(b->GetComponent<Listener>()->framePhases(), kApplicationPauseCall);
  world.Step(0.01);

  world.ApplicationPause(true);
  // Objects come in scene order and components in the order they were added: A's late listener was
  // added before its plain one, hence "A!" before "A+". B's Still has nothing to say and leaves no
  // mark.
  EXPECT_EQ(journal, (std::vector<std::string>{"A!", "A+", "B+", "B*", "C+", "D*"}));
  // One told destroys a later one at once: that one is not told.
  journal.clear();
  // Runs during A's turn, with C's still to come, so "C-" must be missing while B and D are told
  // as before.
  a->GetComponent<Listener>()->onPause = [&] { world.DestroyImmediate(c); };
  world.ApplicationPause(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"A?", "A-", "B-", "B/", "D/"}));
  Listener::journal = nullptr;
}

}  // namespace
}  // namespace platform
