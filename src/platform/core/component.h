#pragma once
// A component: behaviour and data attached to a scene object. The world calls its lifecycle in the
// usual order (see world.h); it may own timed sequences and delayed calls, which stop with it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {

class GameObject;
class Transform;
class FieldVisitor;
class Collider;
class World;

class Component : public Object {
 public:
  ~Component() override;

  // The registered type name (see AISLE_COMPONENT) and the component's registered fields, which
  // serve content loading, copying and the inspector.
  virtual const char* TypeName() const = 0;
  virtual void Reflect(FieldVisitor&) {}

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;
  World& world() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return active_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed sequences owned by this component. Starting one on an inactive component does nothing
  // (logged) and gives an empty handle.
  SequenceHandle StartSequence(Sequence sequence);
  SequenceHandle StartSequence(std::string name, Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopSequence(std::string_view name);
  void StopAllSequences();
  bool IsRunning(SequenceHandle handle) const;

  // Delayed calls by name, in game time.
  void Invoke(std::string name, float delay, std::function<void()> call);
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Lifecycle, called by the world.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class World;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool active_ = false;  // between OnEnable and OnDisable
  bool started_ = false;
  bool destroyed_ = false;
  size_t worldIndex_ = 0;
};

// Component types declare themselves inside their class body and register in their source file:
//   class Spinner : public Component { AISLE_COMPONENT(Spinner) ... };
//   AISLE_REGISTER_COMPONENT(Spinner)
#define AISLE_COMPONENT(Type)                                  \
 public:                                                       \
  static constexpr const char* kTypeName = #Type;              \
  const char* TypeName() const override { return kTypeName; } \
                                                               \
 private:

namespace ComponentRegistry {
using Factory = std::unique_ptr<Component> (*)();
bool Register(const char* name, Factory factory);
std::unique_ptr<Component> Create(std::string_view name);
bool Has(std::string_view name);
std::vector<std::string> Names();
}  // namespace ComponentRegistry

#define AISLE_REGISTER_COMPONENT(Type)                                                          \
  namespace {                                                                                  \
  [[maybe_unused]] const bool registered##Type = ::platform::ComponentRegistry::Register(      \
      Type::kTypeName, []() -> std::unique_ptr<::platform::Component> { return std::make_unique<Type>(); }); \
  }

}  // namespace platform
