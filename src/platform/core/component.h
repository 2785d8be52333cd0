#pragma once
// A component: behaviour and data attached to a scene object. The world calls its lifecycle in the
// usual order (see world.h); it may own timed sequences and delayed calls, which stop with it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {

class GameObject;
class Transform;
class FieldVisitor;
class Collider;
class World;
class Component;

// The per-frame methods a component type overrides, as a set of bits, and whether it overrides
// OnApplicationPause (the world tells only those types when the app leaves or comes back).
enum FramePhase : unsigned { kFixedUpdatePhase = 1, kUpdatePhase = 2, kLateUpdatePhase = 4, kApplicationPauseCall = 8 };
constexpr unsigned kAllFramePhases = kFixedUpdatePhase | kUpdatePhase | kLateUpdatePhase | kApplicationPauseCall;

// What the engine knows about one concrete component type: the per-frame methods it overrides and,
// for each type a lookup has asked about (GetComponent<T>, FindObjectOfType<T>, ...), whether it is
// a T. The answers are worked out once per pair, so a lookup never casts its way through a scene.
namespace ComponentTypes {

// A type that lookups ask about, numbered in the order of the first question.
size_t RegisterQuery(bool (*is)(const Component&));
template <class T>
size_t QueryOf() {
  static const size_t query = RegisterQuery([](const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) {
      return true;
    } else {
      return dynamic_cast<const T*>(&c) != nullptr;
    }
  });
  return query;
}

class Kind {
 public:
  Kind(unsigned phases, size_t index) : phases_(phases), index_(index) {}
  unsigned phases() const { return phases_; }
  // The kinds are numbered from 0 in the order they are first met.
  size_t index() const { return index_; }
  // Whether components of this kind are of the asked type; `sample` is one of them.
  bool is(size_t query, const Component& sample) const {
    return query < answers_.size() ? answers_[query] != 0 : answer(query, sample);
  }

 private:
  bool answer(size_t query, const Component& sample) const;
  unsigned phases_;
  size_t index_;
  mutable std::vector<unsigned char> answers_;
};

// The kind of a component's concrete type, made on its first use.
const Kind& KindOf(const Component& component);

}  // namespace ComponentTypes

class Component : public Object {
 public:
  ~Component() override;

  // The registered type name (see AISLE_COMPONENT) and the component's registered fields, which
  // serve content loading, copying and the inspector.
  virtual const char* TypeName() const = 0;
  virtual void Reflect(FieldVisitor&) {}
  // A type whose fields are plain values may hand them from an original straight to a fresh copy
  // of it (made by the same factory, not yet given any field), to the same result as handing them
  // over one by one through Reflect: such a type gives the function that does it. Without one
  // (null), a copy goes through Reflect.
  using FieldCopy = void (*)(Component& original, Component& copy);
  virtual FieldCopy fieldCopy() const { return nullptr; }
  // The per-frame methods the type overrides (see AISLE_COMPONENT); a type declared without it is
  // called in every phase.
  virtual unsigned framePhases() const { return kAllFramePhases; }

  // The kind of its concrete type; null until it is added to an object.
  const ComponentTypes::Kind* kind() const { return kind_; }

  // Whether this component is a T, answered without a cast once the type was asked about.
  template <class T>
  bool is() const {
    return kind_->is(ComponentTypes::QueryOf<T>(), *this);
  }
  // The component as a T, or null.
  template <class T>
  T* as() {
    if (!is<T>()) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(this);
    } else {
      return dynamic_cast<T*>(this);
    }
  }

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const { return transform_; }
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
  // The app went to the background (true: the player left it, or a full-screen ad covers it) or
  // came back (false); see World::ApplicationPause.
  virtual void OnApplicationPause(bool) {}

 private:
  friend class World;
  friend class GameObject;
  friend class SequenceScheduler;

  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // its object's, which an object keeps for its whole life
  bool enabled_ = true;
  bool awoken_ = false;
  bool active_ = false;  // between OnEnable and OnDisable
  bool started_ = false;
  bool destroyed_ = false;
  bool running_ = false;  // in the world's per-frame lists: active, enabled and started
  uint64_t worldOrder_ = 0;  // creation order in the world, the order of the per-frame calls
  const ComponentTypes::Kind* kind_ = nullptr;
  // Its sequences and delayed calls neither stopped nor ended: a component with none has nothing
  // for the scheduler to look for when it is switched off or destroyed.
  uint32_t liveSequences_ = 0;
};

// The field copy of a component of exactly type T, which `copyFields(original, copy)` (a lambda
// that captures nothing) hands over; none for a subclass of T, which may have fields of its own and
// so goes through Reflect.
template <class T, class CopyFields>
  requires std::is_empty_v<CopyFields> && std::is_invocable_v<CopyFields, const T&, T&>
Component::FieldCopy FieldCopyOfExactly(const T& component, CopyFields) {
  if (typeid(component) != typeid(T)) return nullptr;
  return [](Component& original, Component& copy) {
    CopyFields{}(static_cast<const T&>(original), static_cast<T&>(copy));
  };
}

// Component types declare themselves inside their class body and register in their source file:
//   class Spinner : public Component { AISLE_COMPONENT(Spinner) ... };
//   AISLE_REGISTER_COMPONENT(Spinner)
// The declaration also tells the world which of FixedUpdate, Update and LateUpdate the type (or a
// base of it) overrides, so that only those are called each frame, and whether it overrides
// OnApplicationPause. A subclass that does not declare itself is called in every phase and told of
// every pause.
#define AISLE_COMPONENT(Type)                                                           \
 public:                                                                                \
  static constexpr const char* kTypeName = #Type;                                       \
  const char* TypeName() const override { return kTypeName; }                          \
  unsigned framePhases() const override {                                               \
    if (typeid(*this) != typeid(Type)) return ::platform::kAllFramePhases;              \
    return (AISLE_OVERRIDES_PHASE(Type, FixedUpdate) ? ::platform::kFixedUpdatePhase : 0u) | \
           (AISLE_OVERRIDES_PHASE(Type, Update) ? ::platform::kUpdatePhase : 0u) |           \
           (AISLE_OVERRIDES_PHASE(Type, LateUpdate) ? ::platform::kLateUpdatePhase : 0u) |   \
           (AISLE_OVERRIDES_PAUSE(Type) ? ::platform::kApplicationPauseCall : 0u);            \
  }                                                                                     \
                                                                                        \
 private:

// A method the type declares (or inherits from a base other than Component) has the type's own
// member-pointer type rather than Component's.
#define AISLE_OVERRIDES_PHASE(Type, Method) \
  (!std::is_same_v<decltype(&Type::Method), void (::platform::Component::*)()>)
#define AISLE_OVERRIDES_PAUSE(Type) \
  (!std::is_same_v<decltype(&Type::OnApplicationPause), void (::platform::Component::*)(bool)>)

namespace ComponentRegistry {
using Factory = std::unique_ptr<Component> (*)();
bool Register(const char* name, Factory factory);
std::unique_ptr<Component> Create(std::string_view name);
// The factory registered under the name, or null.
Factory Find(std::string_view name);
bool Has(std::string_view name);
std::vector<std::string> Names();
}  // namespace ComponentRegistry

#define AISLE_REGISTER_COMPONENT(Type)                                                          \
  namespace {                                                                                  \
  [[maybe_unused]] const bool registered##Type = ::platform::ComponentRegistry::Register(      \
      Type::kTypeName, []() -> std::unique_ptr<::platform::Component> { return std::make_unique<Type>(); }); \
  }

}  // namespace platform
