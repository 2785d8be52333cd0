#pragma once
// Every scene object and component is an Object: it carries the token that Ref handles watch, so a
// handle reads as empty from the moment its target is destroyed.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  virtual ~Object() { *alive_ = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False from the moment the object is destroyed (at once for DestroyImmediate, at the end of the
  // frame for Destroy); the memory itself is released a little later, at a safe point.
  bool alive() const { return *alive_; }
  const std::shared_ptr<bool>& lifeToken() const { return alive_; }

 protected:
  void markDestroyed() { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_;
};

// A handle to an object or component that may outlive its target. It reads as empty (false, null)
// once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target), alive_(target ? target->lifeToken() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return alive_ && *alive_ ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void reset() {
    target_ = nullptr;
    alive_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
