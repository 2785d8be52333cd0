#pragma once
// A scene object: a name, tag, layer and active flag, its Transform, and its components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace platform {

class World;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  Transform* transform() const { return transform_; }
  World& world() const { return *world_; }
  int scene() const;  // the scene the object's root belongs to

  bool activeSelf() const { return activeSelf_; }
  // Active itself and under active parents, finished and not destroyed. Kept up to date by every
  // change of those, so reading it costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // The same, for a maker filling in a tree made under construction (World::CreateUnderConstruction)
  // that holds this object: nothing of the tree is on, and the tree counts as inactive whatever
  // the flag, so only the flag changes. Anywhere else it is SetActive.
  void SetActiveUnderConstruction(bool active);
  // Goes up whenever any object's own active flag changes, so that a reader that remembers the flags
  // of some objects can tell when it needs to look at them again.
  static uint64_t activeFlagChanges() { return activeFlagChanges_; }

  // Adding a component to an active object wakes and enables it at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* added = component.get();
    attach(std::move(component));
    return added;
  }
  Component* AddComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }
  // The same for a maker that knows the component's kind (that of another component it made the
  // same way), so that it is not looked up again.
  Component* AddComponent(std::unique_ptr<Component> component, const ComponentTypes::Kind& kind) {
    return attach(std::move(component), &kind);
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->alive()) {
        if (T* found = c->template as<T>()) return found;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (c->alive()) {
        if (T* t = c->template as<T>()) found.push_back(t);
      }
    }
    return found;
  }
  // Searches this object and its descendants, depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children()) {
      if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive);
    return found;
  }
  // The same into a list the caller keeps, so that a search each frame allocates nothing.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
    found.clear();
    collectInChildren(found, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent()) {
      if (T* found = t->gameObject()->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  using Components = std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;
  const Components& components() const { return components_; }
  // Room for that many components, or children, for a maker that knows how many the object will
  // hold.
  void reserveComponents(size_t count) { components_.reserve(count); }
  void reserveChildren(size_t count) { transform_->children_.reserve(count); }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string&& name);  // the name taken over, not moved again on the way
  Component* attach(std::unique_ptr<Component> component, const ComponentTypes::Kind* kind = nullptr);
  template <class T>
  void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (!c->alive()) continue;
      if (T* t = c->template as<T>()) found.push_back(t);
    }
    for (Transform* child : transform_->children()) child->gameObject()->collectInChildren(found, includeInactive);
  }

  // Works out activeInHierarchy again for this object and its descendants, after a change of
  // their active flags, construction, destruction or parent.
  void updateActiveInHierarchy();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline uint64_t activeFlagChanges_ = 0;
  bool activeSelf_ = true;
  bool constructing_ = false;  // counts as inactive while a copy or a load fills it in
  // Made under construction and not yet finished: no component of its tree is on (between
  // OnEnable and OnDisable).
  bool constructingSinceMade_ = false;
  bool destroyed_ = false;
  bool activeInHierarchy_ = true;
  int scene_ = 0;
  uint64_t worldOrder_ = 0;  // creation order in the world, the order of World::objects()
  Transform* transform_ = nullptr;
  Components components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

// Shows or hides the object a scene reference names; nothing when it names none (or one destroyed).
inline void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace platform
