#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "platform/core/log.h"

namespace platform {
namespace {

World* current = nullptr;

double currentGameTime() { return current ? current->clock().time : 0.0; }

void collectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform()->children()) collectTree(*child->gameObject(), out);
}

// The root and its descendants, parents first; with `skipSwitchedOff`, without the branches under a
// descendant switched off itself.
void collectTreeRefs(GameObject& root, std::vector<Ref<GameObject>>& out, bool skipSwitchedOff) {
  out.emplace_back(&root);
  for (Transform* child : root.transform()->children()) {
    GameObject& object = *child->gameObject();
    if (skipSwitchedOff && !object.activeSelf()) continue;
    collectTreeRefs(object, out, skipSwitchedOff);
  }
}

}  // namespace

World::World() : sequences_(clock_), previous_(current) {
  pendingStarts_.reserve(kRoomForChanges);
  starting_.reserve(kRoomForChanges);
  treeStack_.reserve(kRoomForChanges);
  pendingDestroys_.reserve(kRoomForChanges);
  dueDestroys_.reserve(kRoomForChanges);
  graveyard_.reserve(kRoomForChanges);
  destroying_.reserve(kRoomForChanges);
  current = this;
  Log::SetClock(&currentGameTime);
}

World::~World() {
  // Tear down without callbacks: the program is ending or the test is over.
  if (current == this) current = previous_;
  sequences_.clear();
  destroyListeners_.clear();
  systems_.clear();
  objects_.clear();
  graveyard_.clear();
}

size_t World::nextSystemSlot() {
  // Two threads may each ask for a system type the first time at once.
  static std::atomic<size_t> slots{0};
  return slots.fetch_add(1, std::memory_order_relaxed);
}

World& World::Current() {
  if (!current) {
    static World fallback;
    return fallback;
  }
  return *current;
}

bool World::HasCurrent() { return current != nullptr; }

GameObject* World::CreateObject(std::string name, Transform* parent) { return makeObject(std::move(name), parent, false); }

GameObject* World::CreateUnderConstruction(std::string name, Transform* parent) {
  return makeObject(std::move(name), parent, true);
}

GameObject* World::makeObject(std::string&& name, Transform* parent, bool constructing) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* created = object.get();
  created->scene_ = activeScene_;
  created->worldOrder_ = objectsMade_++;
  created->constructing_ = constructing;
  created->constructingSinceMade_ = constructing;
  objects_.push_back(std::move(object));
  // Room for the transform and the few components most objects hold, in one allocation.
  created->reserveComponents(4);
  // The transform is under its parent before it wakes: it wakes only if the object is active there.
  auto transform = std::make_unique<Transform>();
  Transform* placed = transform.get();
  placed->owner_ = created;
  placed->transform_ = placed;
  created->transform_ = placed;
  created->components_.push_back(std::move(transform));
  if (parent) {
    placed->parent_ = parent;
    parent->children_.push_back(placed);
    placed->placementChanged();
  }
  // A new object holds nothing yet: it is active when its parent is and it is not under construction.
  created->activeInHierarchy_ = !constructing && (!parent || parent->gameObject()->activeInHierarchy_);
  // Every transform is of one kind, looked up for the first only.
  if (!transformKind_) transformKind_ = &ComponentTypes::KindOf(*placed);
  registerComponent(*placed, transformKind_);
  if (created->activeInHierarchy()) refresh(*placed);  // else it neither wakes nor is on
  return created;
}

namespace {

bool inOrder(uint64_t objectA, uint64_t componentA, uint64_t objectB, uint64_t componentB) {
  return objectA != objectB ? objectA < objectB : componentA < componentB;
}

}  // namespace

inline void World::insertInOrder(TypeList& list, const TypeEntry& entry) {
  // Mostly the newest object's newest component, with room for it: the end of the list, at once.
  std::vector<TypeEntry>& entries = list.entries;
  if (!entries.empty() && entries.size() < entries.capacity() &&
      inOrder(entries.back().objectOrder, entries.back().componentOrder, entry.objectOrder, entry.componentOrder)) {
    entries.push_back(entry);
    return;
  }
  insertInPlace(list, entry);
}

void World::insertInPlace(TypeList& list, const TypeEntry& entry) {
  // The first entry takes room for a few, so that a kind of a few components in a scene is not
  // moved as each comes.
  constexpr size_t kRoomForAFewEntries = 16;
  if (list.entries.empty() || inOrder(list.entries.back().objectOrder, list.entries.back().componentOrder,
                                      entry.objectOrder, entry.componentOrder)) {
    if (list.entries.capacity() == 0) list.entries.reserve(kRoomForAFewEntries);
    list.entries.push_back(entry);
    return;
  }
  auto at = std::upper_bound(list.entries.begin(), list.entries.end(), entry, [](const TypeEntry& a, const TypeEntry& b) {
    return inOrder(a.objectOrder, a.componentOrder, b.objectOrder, b.componentOrder);
  });
  list.entries.insert(at, entry);
}

inline void World::clearEntry(TypeList& list, const Component& component) {
  // A tree goes object by object in the order its objects were made, and so does a scene: the
  // entry to clear is mostly the one after the entry cleared last, and is looked for there first.
  const size_t next = list.lastCleared + 1;
  if (next < list.entries.size() && list.entries[next].component == &component) {
    list.entries[next].component = nullptr;
    ++list.holes;
    list.lastCleared = next;
    return;
  }
  clearEntryFound(list, component);
}

void World::clearEntryFound(TypeList& list, const Component& component) {
  auto at = std::lower_bound(list.entries.begin(), list.entries.end(), component, [](const TypeEntry& e, const Component& c) {
    return inOrder(e.objectOrder, e.componentOrder, c.owner_->worldOrder_, c.worldOrder_);
  });
  if (at != list.entries.end() && at->component == &component) {
    at->component = nullptr;
    ++list.holes;
    list.lastCleared = static_cast<size_t>(at - list.entries.begin());
  }
}

void World::registerComponent(Component& component, const ComponentTypes::Kind* kind) {
  component.worldOrder_ = componentsMade_++;
  component.kind_ = kind ? kind : &ComponentTypes::KindOf(component);
  const TypeEntry entry{component.owner_->worldOrder_, component.worldOrder_, &component};
  const size_t index = component.kind_->index();
  if (index >= kindLists_.size()) addKinds(index);
  insertInOrder(kindLists_[index], entry);
  for (size_t query : listedQueriesOf(component)) {
    insertInOrder(*typeLists_[query], entry);
    typeLists_[query]->stamp = ++searchChanges_;
  }
}

void World::activeInHierarchyChanged(const GameObject& object) {
  for (const auto& c : object.components_) {
    if (!c->alive()) continue;
    for (size_t query : listedQueriesOf(*c)) typeLists_[query]->stamp = ++searchChanges_;
  }
}

void World::addKinds(size_t upTo) {
  kindLists_.resize(upTo + 1);
  // Room for the types each new kind is one of, taken now with the room for its list, so that a
  // kind first seen in this world mid-run (a note's body, say) takes nothing from the heap then.
  constexpr size_t kRoomForTypesOfAKind = 16;
  const size_t from = kindQueries_.size();
  kindQueries_.resize(kindLists_.size());
  for (size_t k = from; k < kindQueries_.size(); ++k) kindQueries_[k].listed.reserve(kRoomForTypesOfAKind);
}

namespace {

// Room for `more` entries after the list's, as much as the list would have once grown to hold them
// one by one (its room doubled each time), so that it has the same room left over for what comes
// after as it would have had.
template <class List>
void roomFor(List& list, size_t more) {
  const size_t needed = list.size() + more;
  size_t room = list.capacity();
  if (room >= needed) return;
  while (room < needed) room = room == 0 ? 1 : 2 * room;
  list.reserve(room);
}

}  // namespace

void World::MakeRoomForCopies(const GameObject& original, size_t copies) {
  // How many objects the tree holds, and how many components of each kind, the transforms too.
  size_t objects = 0;
  std::vector<std::pair<const Component*, size_t>> kinds;  // a component of the kind, and how many
  const auto count = [&](const auto& self, const GameObject& object) -> void {
    ++objects;
    for (const auto& c : object.components()) {
      if (!c->alive()) continue;
      auto known = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first->kind_ == c->kind_; });
      if (known == kinds.end()) {
        kinds.emplace_back(c.get(), 1);
      } else {
        ++known->second;
      }
    }
    for (Transform* child : object.transform()->children()) self(self, *child->gameObject());
  };
  count(count, original);
  roomFor(objects_, objects * copies);
  std::vector<std::pair<size_t, size_t>> queries;  // a listed query, and how many more entries it takes
  for (const auto& [sample, many] : kinds) {
    const size_t index = sample->kind_->index();
    if (index >= kindLists_.size()) continue;  // a kind this world has not met (an original of another world)
    roomFor(kindLists_[index].entries, many * copies);
    for (size_t query : listedQueriesOf(*sample)) {
      auto known = std::find_if(queries.begin(), queries.end(), [&](const auto& q) { return q.first == query; });
      if (known == queries.end()) {
        queries.emplace_back(query, many);
      } else {
        known->second += many;
      }
    }
  }
  for (const auto& [query, many] : queries) {
    roomFor(typeLists_[query]->entries, many * copies);
  }
}

void World::unregisterComponent(Component& component) {
  clearEntry(kindLists_[component.kind_->index()], component);
  for (size_t query : listedQueriesOf(component)) {
    clearEntry(*typeLists_[query], component);
    typeLists_[query]->stamp = ++searchChanges_;
  }
  garbage_ = true;
}

const std::vector<size_t>& World::listedQueriesOf(const Component& component) {
  KindQueries& known = kindQueries_[component.kind_->index()];  // sized as the component registered
  if (known.seen < listedQueries_.size()) answerListedQueries(known, component);
  return known.listed;
}

void World::answerListedQueries(KindQueries& known, const Component& component) {
  for (; known.seen < listedQueries_.size(); ++known.seen) {
    const size_t query = listedQueries_[known.seen];
    if (component.kind_->is(query, component)) known.listed.push_back(query);
  }
}

const World::TypeList& World::typeList(size_t query) const {
  if (query < typeLists_.size() && typeLists_[query]) return *typeLists_[query];
  return listType(query);
}

const World::TypeList& World::listType(size_t query) const {
  // The first search for this type lists it once, from the lists of the kinds that are one; from
  // then on it is kept up to date.
  if (query >= typeLists_.size()) typeLists_.resize(query + 1);
  std::unique_ptr<TypeList>& list = typeLists_[query];
  list = std::make_unique<TypeList>();
  std::vector<TypeEntry>& entries = list->entries;
  for (const TypeList& kind : kindLists_) {
    auto sample = std::find_if(kind.entries.begin(), kind.entries.end(), [](const TypeEntry& e) { return e.component; });
    if (sample == kind.entries.end() || !sample->component->kind_->is(query, *sample->component)) continue;
    const size_t before = entries.size();
    std::copy_if(sample, kind.entries.end(), std::back_inserter(entries), [](const TypeEntry& e) { return e.component; });
    std::inplace_merge(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(before), entries.end(),
                       [](const TypeEntry& a, const TypeEntry& b) {
                         return inOrder(a.objectOrder, a.componentOrder, b.objectOrder, b.componentOrder);
                       });
  }
  listedQueries_.push_back(query);
  return *list;
}

void World::setRunning(Component& c, bool running) {
  if (c.running_ == running) return;
  c.running_ = running;
  const unsigned phases = c.kind_->phases();
  if (phases == 0) return;  // most kinds take no part in any update, and are in none of the lists
  for (auto [phase, list] : {std::pair{kFixedUpdatePhase, &fixedUpdates_}, std::pair{kUpdatePhase, &updates_},
                             std::pair{kLateUpdatePhase, &lateUpdates_}}) {
    if (!(phases & phase)) continue;
    std::vector<Component*>& order = list->running;
    auto at = std::lower_bound(order.begin(), order.end(), c.worldOrder_,
                               [](const Component* a, uint64_t b) { return a->worldOrder_ < b; });
    if (running) {
      order.insert(at, &c);
    } else {
      order.erase(at);
    }
    ++list->changes;
  }
}

void World::refresh(Component& c) {
  GameObject& owner = *c.owner_;
  if (c.destroyed_) return;
  if (!c.awoken_ && owner.activeInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
    if (c.destroyed_) return;
  }
  bool shouldRun = owner.activeInHierarchy() && c.enabled_;
  if (shouldRun && !c.active_) {
    c.active_ = true;
    if (c.started_) {
      setRunning(c, true);
    } else {
      pendingStarts_.emplace_back(&c);
    }
    c.OnEnable();
  } else if (!shouldRun && c.active_) {
    c.active_ = false;
    setRunning(c, false);
    sequences_.stopAll(&c, true);
    c.OnDisable();
  }
}

void World::refreshTree(GameObject& root) {
  // The tree goes on the end of a list kept between calls, so that switching an object on or off
  // allocates nothing once the list has grown. A callback may refresh another tree: that call puts
  // its own on after this one and takes it off again before returning, so this one is read by index.
  //
  // A descendant switched off itself is inactive before and after, and while no other tree is being
  // refreshed, none of the components under it is on or waiting to wake: that branch is left out.
  // Inside another tree's refresh, an object may have been switched off with its components still
  // waiting for their turn in that tree, so the whole tree is gone over.
  const size_t first = treeStack_.size();
  collectTreeRefs(root, treeStack_, first == 0);
  const size_t end = treeStack_.size();
  for (size_t t = first; t < end; ++t) {
    const Ref<GameObject> handle = treeStack_[t];
    GameObject* object = handle.get();
    if (!object) continue;
    // Index loop: a callback may add components to the object it runs on, or destroy it.
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      if (c.alive()) refresh(c);
      if (!handle) break;
    }
  }
  treeStack_.erase(treeStack_.begin() + static_cast<std::ptrdiff_t>(first), treeStack_.end());
}

void World::BeginConstruction(GameObject* root) {
  root->constructing_ = true;
  root->constructingSinceMade_ = false;
  root->updateActiveInHierarchy();
}

bool World::FinishConstruction(GameObject* root) {
  if (!root->alive()) return false;
  const bool fresh = root->constructingSinceMade_;
  root->constructing_ = false;
  root->constructingSinceMade_ = false;
  // No component of a tree made under construction is on (between OnEnable and OnDisable) before
  // the tree is finished, and every object of it is inactive, as it counts as inactive till then:
  // while its root stays inactive (a pool's spare copies), finishing it changes nothing more.
  if (fresh) {
    const Transform* parent = root->transform_->parent();
    const bool active = root->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (!active) return false;
  }
  root->updateActiveInHierarchy();
  refreshTree(*root);
  return true;
}

void World::FinishConstruction(const std::vector<GameObject*>& roots) {
  // Every root is finished before any wakes, so an Awake may switch on an object of a later root.
  for (GameObject* root : roots) {
    if (!root->alive()) continue;
    root->constructing_ = false;
    root->updateActiveInHierarchy();
  }
  for (GameObject* root : roots) {
    if (root->alive()) refreshTree(*root);
  }
}

void World::Destroy(Object* target, float delay) {
  if (!target || !target->alive()) return;
  double at = delay > 0 ? clock_.time + delay : -1;
  pendingDestroys_.push_back(PendingDestroy{Ref<Object>(target), at});
}

void World::DestroyImmediate(Object* target) {
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    DestroyImmediate(object);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    DestroyImmediate(component);
  }
}

void World::DestroyImmediate(GameObject* target) {
  if (!target || !target->alive()) return;
  destroyObjectNow(*target);
}

void World::DestroyImmediate(Component* target) {
  if (!target || !target->alive()) return;
  if (target->is<Transform>()) {
    Log::Error("a Transform cannot be destroyed on its own; destroy its object");
    return;
  }
  destroyComponentNow(*target);
}

void World::destroyObjectNow(GameObject& root) {
  if (root.destroyed_) return;
  // The tree goes on the end of a list kept between destroys; a tree destroyed from a callback
  // below goes after it and comes off again when that destroy ends.
  const size_t first = destroying_.size();
  collectTree(root, destroying_);
  const size_t last = destroying_.size();
  // First every active component of the tree is disabled, then every awake one is told it is
  // destroyed; only then do handles to the tree read as empty.
  for (size_t t = first; t < last; ++t) {
    GameObject* object = destroying_[t];
    object->destroyed_ = true;
    if (object->activeInHierarchy_) {
      object->activeInHierarchy_ = false;
      activeInHierarchyChanged(*object);
    }
    firstDeadOrder_ = std::min(firstDeadOrder_, object->worldOrder_);
  }
  // The tree counts as inactive now, so nothing of it wakes: only a component that is on has
  // anything to do (an OnDisable).
  for (size_t t = first; t < last; ++t) {
    GameObject* object = destroying_[t];
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      if (c.active_) refresh(c);
    }
  }
  for (size_t t = first; t < last; ++t) {
    GameObject* object = destroying_[t];
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      sequences_.stopAll(&c, true);
      if (c.awoken_) c.OnDestroy();
      tellSystemsDestroyed(c);
    }
  }
  if (Transform* parent = root.transform_->parent_) {
    parent->children_.remove(root.transform_);
    root.transform_->parent_ = nullptr;
    root.transform_->placementChanged();
  }
  for (size_t t = first; t < last; ++t) {
    GameObject* object = destroying_[t];
    for (auto& c : object->components_) {
      if (c->alive()) {
        unregisterComponent(*c);
        c->markDestroyed();
      }
    }
    object->markDestroyed();
  }
  destroying_.resize(first);
  garbage_ = true;
}

void World::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  GameObject& owner = *c.owner_;
  if (c.active_) {
    c.active_ = false;
    setRunning(c, false);
    sequences_.stopAll(&c, true);
    c.OnDisable();
  }
  c.destroyed_ = true;
  sequences_.stopAll(&c, true);
  if (c.awoken_) c.OnDestroy();
  tellSystemsDestroyed(c);
  firstHoleOrder_ = std::min(firstHoleOrder_, owner.worldOrder_);
  unregisterComponent(c);
  c.markDestroyed();
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != owner.components_.end()) {
    graveyard_.push_back(std::move(*it));
    owner.components_.erase(it);
  }
}

void World::tellSystemsDestroyed(Component& c) {
  // A system is left out once it showed it does not listen; a system made by a listener's call is
  // told too (by index: the list may grow).
  size_t i = 0;
  while (i < destroyListeners_.size()) {
    WorldSystem* system = destroyListeners_[i];
    system->onComponentDestroyed(c);
    if (system->listensToDestroys_) {
      ++i;
    } else {
      destroyListeners_.erase(destroyListeners_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->alive()) return;
  object->transform_->root()->gameObject()->scene_ = kKeepAliveScene;
}

std::vector<GameObject*> World::RootObjects(int scene) const {
  std::vector<GameObject*> roots;
  for (const auto& object : objects_) {
    if (object->alive() && !object->transform_->parent_ && object->scene_ == scene) roots.push_back(object.get());
  }
  return roots;
}

GameObject* World::Find(std::string_view path) const {
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
  for (const auto& object : objects_) {
    if (!object->alive() || object->transform_->parent_ || object->name_ != first) continue;
    if (!object->activeInHierarchy()) continue;
    if (rest.empty()) return object.get();
    Transform* found = object->transform_->Find(rest);
    if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
  }
  if (rest.empty()) {
    for (const auto& object : objects_) {
      if (object->alive() && object->name_ == first && object->activeInHierarchy()) return object.get();
    }
  }
  return nullptr;
}

void World::DestroyScene(int scene) {
  for (GameObject* root : RootObjects(scene)) destroyObjectNow(*root);
}

// Calls Method on every running component of the list in creation order. A call may start or stop
// others: the walk then goes on after the last one called, so a component stopped ahead of it is
// skipped and one started ahead of it is called, as each is when its turn comes.
template <void (Component::*Method)()>
void World::runPhase(PhaseList& list) {
  std::vector<Component*>& running = list.running;
  size_t i = 0;
  while (i < running.size()) {
    Component* c = running[i];
    const uint64_t order = c->worldOrder_;
    const uint64_t changes = list.changes;
    (c->*Method)();
    if (list.changes == changes) {
      ++i;
    } else {
      i = static_cast<size_t>(std::upper_bound(running.begin(), running.end(), order,
                                               [](uint64_t o, const Component* b) { return o < b->worldOrder_; }) -
                              running.begin());
    }
  }
}

void World::runPendingStarts() {
  // Starts asked for by these Starts wait for the next frame.
  starting_.swap(pendingStarts_);
  for (Ref<Component>& ref : starting_) {
    Component* c = ref.get();
    if (c && c->active_ && !c->started_) {
      c->started_ = true;
      setRunning(*c, true);
      c->Start();
    }
  }
  starting_.clear();
}

void World::runPendingDestroys() {
  // The due ones leave the list first: destroys asked for by their OnDestroy wait for the next frame.
  size_t kept = 0;
  for (PendingDestroy& p : pendingDestroys_) {
    if (p.at < 0 || p.at <= clock_.time + 1e-5) {
      dueDestroys_.push_back(std::move(p));
    } else {
      pendingDestroys_[kept++] = std::move(p);
    }
  }
  pendingDestroys_.erase(pendingDestroys_.begin() + static_cast<std::ptrdiff_t>(kept), pendingDestroys_.end());
  for (PendingDestroy& p : dueDestroys_) DestroyImmediate(p.target.get());
  dueDestroys_.clear();
}

void World::collectGarbage() {
  if (!garbage_) return;
  garbage_ = false;
  // objects_ is in creation order: the dead ones are at or after the earliest one destroyed. The
  // type and kind lists are in that order too, and their empty entries belong to that object, to
  // the earliest that lost a component alone, or to ones made after them.
  const uint64_t firstDeadOrder = firstDeadOrder_;
  const uint64_t firstHoleOrder = std::min(firstDeadOrder_, firstHoleOrder_);
  firstDeadOrder_ = UINT64_MAX;
  firstHoleOrder_ = UINT64_MAX;
  auto firstDead = std::lower_bound(objects_.begin(), objects_.end(), firstDeadOrder,
                                    [](const std::unique_ptr<GameObject>& o, uint64_t order) { return o->worldOrder_ < order; });
  size_t kept = static_cast<size_t>(firstDead - objects_.begin());
  for (size_t i = kept; i < objects_.size(); ++i) {
    if (!objects_[i]->alive()) {
      graveyard_.push_back(std::move(objects_[i]));
    } else {
      if (kept != i) objects_[kept] = std::move(objects_[i]);
      ++kept;
    }
  }
  objects_.resize(kept);
  graveyard_.clear();
  const auto compact = [firstHoleOrder](TypeList& list) {
    if (list.holes == 0) return;
    const auto empty = [](const TypeEntry& e) { return e.component == nullptr; };
    const auto end = list.entries.end();
    auto from = std::lower_bound(list.entries.begin(), end, firstHoleOrder,
                                 [](const TypeEntry& e, uint64_t order) { return e.objectOrder < order; });
    // Each run of entries between two empty ones moves up in one piece, and once the last empty
    // entry is passed the rest of the list does: a few components gone from a long list move the
    // list once instead of entry by entry.
    auto out = std::find_if(from, end, empty);
    auto in = out;
    for (size_t left = list.holes; left > 0 && in != end; --left) {
      ++in;  // past an empty entry
      const auto next = left > 1 ? std::find_if(in, end, empty) : end;
      out = std::move(in, next, out);
      in = next;
    }
    list.entries.erase(out, end);
    list.holes = 0;
  };
  for (size_t query : listedQueries_) compact(*typeLists_[query]);
  for (TypeList& list : kindLists_) compact(list);
}

void World::Step(double realSeconds) {
  Clock& c = clock_;
  double unscaled = std::max(0.0, realSeconds);
  double scaled = std::min(unscaled, static_cast<double>(c.maximumDeltaTime)) * c.timeScale;
  c.frameCount += 1;
  c.unscaledDeltaTime = static_cast<float>(unscaled);
  c.unscaledTime += unscaled;
  c.deltaTime = static_cast<float>(scaled);
  c.time += scaled;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFrameStart();
  runPendingStarts();

  c.fixedAccumulator += scaled;
  const double step = c.fixedDeltaTime;
  while (step > 0 && c.fixedAccumulator + 1e-9 >= step) {
    c.fixedAccumulator -= step;
    c.fixedTime += step;
    c.inFixedStep = true;
    runPhase<&Component::FixedUpdate>(fixedUpdates_);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFixedStep(c.fixedDeltaTime);
    c.inFixedStep = false;
  }

  runPhase<&Component::Update>(updates_);
  sequences_.resumeFrameWaits();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onUpdate();
  runPhase<&Component::LateUpdate>(lateUpdates_);
  sequences_.resumeEndOfFrame();
  runPendingDestroys();
  collectGarbage();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onEndOfFrame();
  collectGarbage();
}

void World::ApplicationPause(bool paused) {
  // The active and enabled components of the types that listen, in the order of objects() and,
  // within an object, of its components; gathered first: a component told may make or destroy
  // objects.
  std::vector<TypeEntry> listening;
  for (const TypeList& kind : kindLists_) {
    auto sample = std::find_if(kind.entries.begin(), kind.entries.end(), [](const TypeEntry& e) { return e.component; });
    if (sample == kind.entries.end() || !(sample->component->kind_->phases() & kApplicationPauseCall)) continue;
    std::copy_if(sample, kind.entries.end(), std::back_inserter(listening),
                 [](const TypeEntry& e) { return e.component && e.component->isActiveAndEnabled(); });
  }
  std::sort(listening.begin(), listening.end(), [](const TypeEntry& a, const TypeEntry& b) {
    return inOrder(a.objectOrder, a.componentOrder, b.objectOrder, b.componentOrder);
  });
  std::vector<Ref<Component>> told;
  told.reserve(listening.size());
  for (const TypeEntry& entry : listening) told.emplace_back(entry.component);
  for (const Ref<Component>& component : told) {
    if (component) component->OnApplicationPause(paused);
  }
}

GameObject* CreateObject(std::string name, Transform* parent) { return World::Current().CreateObject(std::move(name), parent); }
void Destroy(Object* target, float delay) { World::Current().Destroy(target, delay); }
void DestroyImmediate(Object* target) { World::Current().DestroyImmediate(target); }
void DestroyImmediate(GameObject* target) { World::Current().DestroyImmediate(target); }
void DestroyImmediate(Component* target) { World::Current().DestroyImmediate(target); }
void DontDestroyOnLoad(GameObject* object) { World::Current().DontDestroyOnLoad(object); }

void FrameLoop::frames(int count) {
  for (int i = 0; i < count; ++i) world_.Step(frame_);
}

void FrameLoop::seconds(double realSeconds) {
  frames(static_cast<int>(std::ceil(realSeconds / frame_ - 1e-9)));
}

namespace Time {
float deltaTime() {
  const Clock& c = World::Current().clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float unscaledDeltaTime() { return World::Current().clock().unscaledDeltaTime; }
float fixedDeltaTime() { return World::Current().clock().fixedDeltaTime; }
double time() { return World::Current().clock().time; }
double unscaledTime() { return World::Current().clock().unscaledTime; }
double realtimeSinceStartup() { return World::Current().clock().unscaledTime; }
float timeScale() { return World::Current().clock().timeScale; }
void setTimeScale(float scale) { World::Current().clock().timeScale = std::max(0.0f, scale); }
uint64_t frameCount() { return World::Current().clock().frameCount; }
}  // namespace Time

}  // namespace platform
