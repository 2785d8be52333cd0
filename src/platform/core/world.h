#pragma once
// The world: every scene object, the clock and the frame loop.
//
// Lifecycle of a component:
//   Awake      when its object first becomes active (at creation, copy, load or first activation)
//   OnEnable   each time it becomes active and enabled
//   Start      once, at the start of the first frame after it became active and enabled
//   OnDisable  when it stops being active and enabled (its sequences stop)
//   OnDestroy  when it is destroyed, if it was ever awake
//
// One frame (Step): systems' frame start (queued input) → pending Starts → fixed steps (each FixedUpdate, then the systems' fixed step
// with its trigger callbacks) → Update → sequences waiting for the next frame or for game or real
// time → systems' update (tweens, loads) → LateUpdate → end-of-frame sequences → pending destroys →
// systems' end of frame (scene loads). A component takes part in the per-frame calls from the frame
// after it became active and enabled, in the order the components were made, and only in the
// phases whose method its type overrides (see AISLE_COMPONENT). Garbage (destroyed objects and
// components) is collected at the end of a frame in which something was destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace platform {

// A piece of the engine that takes part in the frame: physics, tweens, the scene manager.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void onFrameStart() {}  // once the clock has advanced, before anything else of the frame
  virtual void onFixedStep(float) {}
  virtual void onUpdate() {}
  virtual void onEndOfFrame() {}
  // Told of each component destroyed, after its OnDestroy. A system that does not listen (keeps
  // this one) is told of the first only: the world then leaves it out, so that tearing down a scene
  // of thousands of components calls only the systems that listen for each of them.
  virtual void onComponentDestroyed(Component&) { listensToDestroys_ = false; }

 private:
  friend class World;
  bool listensToDestroys_ = true;
};

class World {
  // The slots of the system types, numbered in the order the types are first asked for.
  static size_t nextSystemSlot();
  template <class S>
  static size_t systemSlot() {
    static const size_t slot = nextSystemSlot();
    return slot;
  }
  // Apart from system(), which is then only a look that every caller takes in.
  template <class S>
  [[gnu::noinline]] S& makeSystem(size_t slot) {
    systems_.push_back(std::make_unique<S>(*this));
    destroyListeners_.push_back(systems_.back().get());
    if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = systems_.back().get();
    return static_cast<S&>(*systems_.back());
  }

 public:
  // The program-wide scene handle for objects that survive scene loads.
  static constexpr int kKeepAliveScene = -1;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code reaches through the free functions below; the newest world is current.
  static World& Current();
  static bool HasCurrent();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  SequenceScheduler& sequences() { return sequences_; }

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  void Destroy(Object* target, float delay = 0);
  // An object or a component, told apart by a cast; a caller that holds one as such goes straight
  // to its own.
  void DestroyImmediate(Object* target);
  void DestroyImmediate(GameObject* target);
  void DestroyImmediate(Component* target);
  void DontDestroyOnLoad(GameObject* object);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects(int scene) const;
  GameObject* Find(std::string_view path) const;  // an active object by name or "Root/Child" path

  // Searches go through a list kept for each asked-about type (built on the first search for it),
  // in the order of objects() and, within an object, of its components: the first usable object
  // with a T gives its first T.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const TypeEntry& entry : typeEntries(ComponentTypes::QueryOf<T>())) {
      if (entry.component && usable(*entry.component->gameObject(), includeInactive)) {
        return entry.component->template as<T>();
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    FindObjectsOfType(found, includeInactive);
    return found;
  }
  // The same into a list the caller keeps, so that a search each frame allocates nothing.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& found, bool includeInactive = false) const {
    found.clear();
    for (const TypeEntry& entry : typeEntries(ComponentTypes::QueryOf<T>())) {
      if (entry.component && usable(*entry.component->gameObject(), includeInactive)) {
        found.push_back(entry.component->template as<T>());
      }
    }
  }

  // A stamp that changes whenever what FindObjectsOfType<T> finds may have changed: a T added or
  // destroyed, an object with a T switched on or off or destroyed. Stamps come from one count shared
  // by every type and every world, so that a stamp kept from another list or world never matches;
  // a caller that keeps a search from frame to frame searches again only when the stamp changed.
  template <class T>
  uint64_t searchStamp() const {
    return typeList(ComponentTypes::QueryOf<T>()).stamp;
  }

  // Scenes: objects are created in the active scene; DestroyScene removes every object of a scene.
  int activeScene() const { return activeScene_; }
  void setActiveScene(int scene) { activeScene_ = scene; }
  void DestroyScene(int scene);

  // Construction: an object being filled in counts as inactive until it is finished, so that
  // Awake sees every field already set. CreateUnderConstruction makes an object that is under
  // construction from the start (a root of what is filled in, even when placed under a parent), so
  // that nothing of it wakes before it is finished.
  GameObject* CreateUnderConstruction(std::string name, Transform* parent = nullptr);
  void BeginConstruction(GameObject* root);
  // Whether finishing it went over the tree's components (some of them may have woken or changed).
  bool FinishConstruction(GameObject* root);
  void FinishConstruction(const std::vector<GameObject*>& roots);

  // Room, made at once, for that many more copies of the original's tree: its objects, and its
  // components in the lists of their kinds and of the types asked about, so that a pool filled with
  // copies does not move those lists again and again as it grows.
  void MakeRoomForCopies(const GameObject& original, size_t copies);

  // One frame of the given length in real seconds.
  void Step(double realSeconds);
  // Tells every active and enabled component that the app went to the background or came back.
  // While it is away its caller steps no frames, as a phone runs none for an app behind another.
  void ApplicationPause(bool paused);

  // Systems, created on first use. Each system type has a slot of its own, the same in every
  // world, so that finding a world's system is a look at one place of a list.
  template <class S>
  S& system() {
    const size_t slot = systemSlot<S>();
    if (slot < systemsBySlot_.size() && systemsBySlot_[slot]) return static_cast<S&>(*systemsBySlot_[slot]);
    return makeSystem<S>(slot);
  }

  // Called by GameObject and Component when their state changes.
  void refresh(Component& component);
  void refreshTree(GameObject& root);
  // `kind`, when given, is the component's kind (as a maker knows it from another component made
  // the same way); else it is looked up.
  void registerComponent(Component& component, const ComponentTypes::Kind* kind = nullptr);
  // The object came to be active in the hierarchy or stopped being so.
  void activeInHierarchyChanged(const GameObject& object);

 private:
  struct PendingDestroy {
    Ref<Object> target;
    double at;
  };

  // A live component of an asked-about type, sorted by its object's place in objects_ and then by
  // its own place in the object. A destroyed component leaves an empty entry until the next
  // garbage collection.
  struct TypeEntry {
    uint64_t objectOrder;
    uint64_t componentOrder;
    Component* component;
  };
  static inline uint64_t searchChanges_ = 0;
  struct TypeList {
    std::vector<TypeEntry> entries;
    size_t holes = 0;  // how many entries are empty
    size_t lastCleared = 0;  // the place of the entry emptied last
    uint64_t stamp = ++searchChanges_;  // see searchStamp()
  };
  // The components that override one per-frame method and are running (active, enabled and
  // started), in creation order; `changes` counts insertions and removals, so that a walk over
  // the list notices when a call changed it.
  struct PhaseList {
    std::vector<Component*> running;
    uint64_t changes = 0;
  };

  // Adds an entry in its place; empties the entry of a component, if the list has it.
  static void insertInOrder(TypeList& list, const TypeEntry& entry);
  static void insertInPlace(TypeList& list, const TypeEntry& entry);  // where the end will not do at once
  static void clearEntry(TypeList& list, const Component& component);
  static void clearEntryFound(TypeList& list, const Component& component);  // looked for in the whole list

  static bool usable(const GameObject& object, bool includeInactive) {
    return object.alive() && (includeInactive || object.activeInHierarchy());
  }
  const std::vector<TypeEntry>& typeEntries(size_t query) const { return typeList(query).entries; }
  const TypeList& typeList(size_t query) const;
  [[gnu::noinline]] const TypeList& listType(size_t query) const;  // the first search for a type
  // By kind: which of the first `seen` listed queries the kind is one of.
  struct KindQueries {
    std::vector<size_t> listed;
    size_t seen = 0;
  };
  // The listed queries (in the order they were listed) that the component's kind is one of.
  const std::vector<size_t>& listedQueriesOf(const Component& component);
  void answerListedQueries(KindQueries& known, const Component& component);  // the queries listed since
  GameObject* makeObject(std::string&& name, Transform* parent, bool constructing);
  // Lists for the kinds up to this one (and every kind before it) that this world has not met yet.
  [[gnu::noinline]] void addKinds(size_t upTo);
  void unregisterComponent(Component& component);
  void setRunning(Component& component, bool running);
  template <void (Component::*Method)()>
  void runPhase(PhaseList& list);
  void destroyObjectNow(GameObject& object);
  void destroyComponentNow(Component& component);
  void tellSystemsDestroyed(Component& component);
  void runPendingStarts();
  void runPendingDestroys();
  void collectGarbage();

  Clock clock_;
  SequenceScheduler sequences_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  uint64_t objectsMade_ = 0;
  uint64_t componentsMade_ = 0;
  mutable std::vector<std::unique_ptr<TypeList>> typeLists_;  // by query; null until first asked
  mutable std::vector<size_t> listedQueries_;                 // the queries with a list
  // Every live component, listed by its kind (see ComponentTypes::Kind::index) in the order of a
  // type list: the first search for a type gathers the lists of the kinds that are one.
  std::vector<TypeList> kindLists_;
  std::vector<KindQueries> kindQueries_;  // by kind
  PhaseList fixedUpdates_, updates_, lateUpdates_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> starting_;  // the Starts of this frame, a list kept between frames
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<PendingDestroy> dueDestroys_;  // the same
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<GameObject*> destroying_;  // the trees being destroyed, outermost first
  // Room kept from the start for this many objects started, switched or destroyed at once, so
  // that taking pickups and showing effects during a run does not grow these lists.
  static constexpr size_t kRoomForChanges = 64;
  std::vector<Ref<GameObject>> treeStack_;  // the trees being refreshed, outermost first
  bool garbage_ = false;  // something was destroyed since the last collection
  uint64_t firstDeadOrder_ = UINT64_MAX;  // the earliest made of the objects destroyed since then
  uint64_t firstHoleOrder_ = UINT64_MAX;  // and of the objects that lost a component alone
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> destroyListeners_;  // the systems, in their order, less those that do not listen
  std::vector<WorldSystem*> systemsBySlot_;  // by the slot of each system type; null where this world has none
  int activeScene_ = 0;
  const ComponentTypes::Kind* transformKind_ = nullptr;  // known once the first object is made
  World* previous_ = nullptr;
};

// Free functions over the current world, for game code.
GameObject* CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(Object* target, float delay = 0);
void DestroyImmediate(Object* target);
void DestroyImmediate(GameObject* target);
void DestroyImmediate(Component* target);
void DontDestroyOnLoad(GameObject* object);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current().FindObjectsOfType<T>(includeInactive);
}

// Steps a world at a fixed frame time: the loop of tests and the sim.
class FrameLoop {
 public:
  explicit FrameLoop(World& world, double frameSeconds = 1.0 / 60.0) : world_(world), frame_(frameSeconds) {}
  void frames(int count);
  void seconds(double realSeconds);  // as many frames as fit in this much real time
  // Steps until pred holds or maxSeconds of game time pass; true when pred held.
  template <class Pred>
  bool until(Pred pred, double maxSeconds) {
    double end = world_.clock().time + maxSeconds;
    while (!pred()) {
      if (world_.clock().time >= end) return false;
      world_.Step(frame_);
    }
    return true;
  }
  double frameSeconds() const { return frame_; }

 private:
  World& world_;
  double frame_;
};

}  // namespace platform
