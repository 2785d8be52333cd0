/*
 * Works out whether an object counts as active from its own flag, its parents and its life state,
 * and tells the world of changes. A flag change first updates the cached state down the tree, then
 * has the world refresh that tree. Attached components become owned by the object and registered
 * with the world.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace platform {

GameObject::GameObject(World& world, std::string&& name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

int GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->scene_;
}

void GameObject::updateActiveInHierarchy() {
  const Transform* parent = transform_ ? transform_->parent() : nullptr;
  // Relies on the parent's cached value, so each object is settled before its children are
  // visited.
  const bool parentActive = !parent || parent->gameObject()->activeInHierarchy_;
  const bool active = parentActive && activeSelf_ && !constructing_ && !destroyed_;
  if (active != activeInHierarchy_) {
    activeInHierarchy_ = active;
    world_->activeInHierarchyChanged(*this);
  }
  if (!transform_) return;
  for (Transform* child : transform_->children()) child->gameObject()->updateActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  ++activeFlagChanges_;
  updateActiveInHierarchy();
  world_->refreshTree(*this);
}

void GameObject::SetActiveUnderConstruction(bool active) {
  // Stops at the nearest object made under construction, this one included, or at the top.
  const GameObject* root = this;
  while (!root->constructingSinceMade_ && root->transform_->parent()) root = root->transform_->parent()->gameObject();
  if (!root->constructingSinceMade_) {
    SetActive(active);
    return;
  }
  if (destroyed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  ++activeFlagChanges_;
}

Component* GameObject::attach(std::unique_ptr<Component> component, const ComponentTypes::Kind* kind) {
  Component* added = component.get();
  added->owner_ = this;
  components_.push_back(std::move(component));
  // The cast is unchecked: the first component attached has to be the Transform.
  if (!transform_) transform_ = static_cast<Transform*>(added);
  added->transform_ = transform_;
  world_->registerComponent(*added, kind);
  // On an inactive object (one under construction, say) a new component neither wakes nor is on.
  if (activeInHierarchy_) world_->refresh(*added);
  return added;
}

}  // namespace platform
