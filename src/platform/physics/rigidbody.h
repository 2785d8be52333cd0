#pragma once
// A physics body. A kinematic body goes where its transform is put and only carries its colliders
// into trigger volumes; a dynamic (non-kinematic) one is moved by the physics step: gravity, forces
// and impulses change its velocity, its velocity moves it, and solid colliders stop it (see
// physics.h).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/maths/math.h"

namespace platform {

class PhysicsWorld;

// Axes a dynamic body may not move along or turn about (world axes). A bit set: combine with |.
// In content files the field "constraints" is the sum of the bits, e.g. 58 = FreezeRotation |
// FreezePositionY, the way a carried cake piece is held.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
// True when every bit of `flags` is set in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

enum class ForceMode {
  Force,    // a force over the next physics step: divided by the mass, times the step
  Impulse,  // an instant change of momentum: divided by the mass, applied at once
};

class Rigidbody final : public Component {
  AISLE_COMPONENT(Rigidbody)

 public:
  float mass = 1;
  bool useGravity = true;  // the world's gravity (Physics::setGravity) pulls it
  bool isKinematic = false;
  Vec3 velocity{0, 0, 0};         // units per second; a kinematic body ignores it
  Vec3 angularVelocity{0, 0, 0};  // radians per second about the world axes; ignored while kinematic
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  // Registered: mass, useGravity, isKinematic, constraints (bits as above).
  void Reflect(FieldVisitor& v) override;

  // A kinematic body ignores forces and impulses. A body with no positive mass takes none either.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

  // The body's world placement (its transform's). MovePosition places the body at once; the next
  // physics step sees it there. Velocity is left as it is.
  Vec3 position() const;
  void MovePosition(Vec3 p);

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  Vec3 pendingAcceleration_{0, 0, 0};  // forces for the next step, per unit mass
  uint64_t serial_ = 0;
  uint32_t restSlot_ = 0;  // its place among the physics' records of resting bodies, while registered
  uint32_t place_ = 0;     // its place among the registered bodies, as of the last physics step
};

}  // namespace platform
