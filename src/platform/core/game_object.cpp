#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace platform {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

int GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->scene_;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject* object = t->gameObject();
    if (!object->activeSelf_ || object->constructing_ || object->destroyed_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_->refreshTree(*this);
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* added = component.get();
  added->owner_ = this;
  components_.push_back(std::move(component));
  if (!transform_) transform_ = static_cast<Transform*>(added);
  world_->registerComponent(*added);
  world_->refresh(*added);
  return added;
}

}  // namespace platform
