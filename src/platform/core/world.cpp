#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace platform {
namespace {

World* current = nullptr;

double currentGameTime() { return current ? current->clock().time : 0.0; }

void collectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform()->children()) collectTree(*child->gameObject(), out);
}

}  // namespace

World::World() : sequences_(clock_), previous_(current) {
  current = this;
  Log::SetClock(&currentGameTime);
}

World::~World() {
  // Tear down without callbacks: the program is ending or the test is over.
  if (current == this) current = previous_;
  sequences_.clear();
  systems_.clear();
  objects_.clear();
  graveyard_.clear();
}

World& World::Current() {
  if (!current) {
    static World fallback;
    return fallback;
  }
  return *current;
}

bool World::HasCurrent() { return current != nullptr; }

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* created = object.get();
  created->scene_ = activeScene_;
  objects_.push_back(std::move(object));
  created->AddComponent<Transform>();
  if (parent) created->transform_->SetParent(parent, false);
  return created;
}

void World::registerComponent(Component& component) {
  component.worldIndex_ = components_.size();
  components_.push_back(&component);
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
    if (!c.started_) pendingStarts_.emplace_back(&c);
    c.OnEnable();
  } else if (!shouldRun && c.active_) {
    c.active_ = false;
    sequences_.stopAll(&c, true);
    c.OnDisable();
  }
}

void World::refreshTree(GameObject& root) {
  std::vector<GameObject*> tree;
  collectTree(root, tree);
  std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
  for (Ref<GameObject>& object : refs) {
    if (!object) continue;
    // Index loop: a callback may add components to the object it runs on.
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      if (c.alive()) refresh(c);
      if (!object) break;
    }
  }
}

void World::BeginConstruction(GameObject* root) { root->constructing_ = true; }

void World::FinishConstruction(GameObject* root) { FinishConstruction(std::vector<GameObject*>{root}); }

void World::FinishConstruction(const std::vector<GameObject*>& roots) {
  // Every root is finished before any wakes, so an Awake may switch on an object of a later root.
  for (GameObject* root : roots) {
    if (root->alive()) root->constructing_ = false;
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
  if (!target || !target->alive()) return;
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    destroyObjectNow(*object);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    if (dynamic_cast<Transform*>(component)) {
      Log::Error("a Transform cannot be destroyed on its own; destroy its object");
      return;
    }
    destroyComponentNow(*component);
  }
}

void World::destroyObjectNow(GameObject& root) {
  if (root.destroyed_) return;
  std::vector<GameObject*> tree;
  collectTree(root, tree);
  // First every active component of the tree is disabled, then every awake one is told it is
  // destroyed; only then do handles to the tree read as empty.
  for (GameObject* object : tree) object->destroyed_ = true;
  for (GameObject* object : tree) {
    for (size_t i = 0; i < object->components_.size(); ++i) refresh(*object->components_[i]);
  }
  for (GameObject* object : tree) {
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      sequences_.stopAll(&c, true);
      if (c.awoken_) c.OnDestroy();
      for (auto& system : systems_) system->onComponentDestroyed(c);
    }
  }
  if (Transform* parent = root.transform_->parent_) {
    std::erase(parent->children_, root.transform_);
    root.transform_->parent_ = nullptr;
  }
  for (GameObject* object : tree) {
    for (auto& c : object->components_) {
      if (c->alive()) {
        components_[c->worldIndex_] = nullptr;
        c->markDestroyed();
      }
    }
    object->markDestroyed();
  }
}

void World::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  GameObject& owner = *c.owner_;
  if (c.active_) {
    c.active_ = false;
    sequences_.stopAll(&c, true);
    c.OnDisable();
  }
  c.destroyed_ = true;
  sequences_.stopAll(&c, true);
  if (c.awoken_) c.OnDestroy();
  for (auto& system : systems_) system->onComponentDestroyed(c);
  components_[c.worldIndex_] = nullptr;
  c.markDestroyed();
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != owner.components_.end()) {
    graveyard_.push_back(std::move(*it));
    owner.components_.erase(it);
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

template <class Call>
void World::forEachRunning(Call call) {
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c && c->active_ && c->started_) call(*c);
  }
}

void World::runPendingStarts() {
  std::vector<Ref<Component>> starting;
  starting.swap(pendingStarts_);
  for (Ref<Component>& ref : starting) {
    Component* c = ref.get();
    if (c && c->active_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
}

void World::runPendingDestroys() {
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (PendingDestroy& p : pendingDestroys_) {
    if (p.at < 0 || p.at <= clock_.time + 1e-5) {
      due.push_back(std::move(p));
    } else {
      later.push_back(std::move(p));
    }
  }
  pendingDestroys_ = std::move(later);
  for (PendingDestroy& p : due) DestroyImmediate(p.target.get());
}

void World::collectGarbage() {
  for (auto& object : objects_) {
    if (!object->alive()) graveyard_.push_back(std::move(object));
  }
  std::erase(objects_, nullptr);
  graveyard_.clear();
  size_t kept = 0;
  for (Component* c : components_) {
    if (!c) continue;
    c->worldIndex_ = kept;
    components_[kept++] = c;
  }
  components_.resize(kept);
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
    forEachRunning([](Component& comp) { comp.FixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFixedStep(c.fixedDeltaTime);
    c.inFixedStep = false;
  }

  forEachRunning([](Component& comp) { comp.Update(); });
  sequences_.resumeFrameWaits();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onUpdate();
  forEachRunning([](Component& comp) { comp.LateUpdate(); });
  sequences_.resumeEndOfFrame();
  runPendingDestroys();
  collectGarbage();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onEndOfFrame();
  collectGarbage();
}

GameObject* CreateObject(std::string name, Transform* parent) { return World::Current().CreateObject(std::move(name), parent); }
void Destroy(Object* target, float delay) { World::Current().Destroy(target, delay); }
void DestroyImmediate(Object* target) { World::Current().DestroyImmediate(target); }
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
