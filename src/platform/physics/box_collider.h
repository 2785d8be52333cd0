#pragma once
// Colliders: the shapes the physics step sees. A collider takes part while it is active and
// enabled; a trigger collider reports what passes through it (OnTriggerEnter/OnTriggerExit on the
// components of both objects, see physics.h), a solid one stops the dynamic bodies that fall or run
// into it. A collider can be added at run time with AddComponent; it takes part from the next step.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/maths/math.h"

namespace platform {

class PhysicsWorld;

// A box in world space: its centre, three unit axes and the half size along each axis.
struct OrientedBox {
  Vec3 center{0, 0, 0};
  Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Vec3 halfSize{0, 0, 0};

  // The half size of the smallest world-axis box around this one (centred on the same point).
  Vec3 extent() const;
};

class Collider : public Component {
 public:
  bool isTrigger = false;

  // The collider's shape in world space, from its transform's position, rotation and scale.
  virtual OrientedBox worldBox() const = 0;

  // Registration with the world's physics.
  void OnEnable() final;
  void OnDisable() final;

 protected:
  // The box as worldBox() gives it, for the chain stamp of the collider's transform as it is now
  // (the caller has it at hand). Each time the box is worked out anew, boxVersion_ goes up: a copy
  // taken at one version is the box for as long as the version stays.
  virtual const OrientedBox& boxAt(uint64_t chainStamp) const = 0;
  mutable uint64_t boxVersion_ = 0;

 private:
  friend class PhysicsWorld;
  uint64_t serial_ = 0;  // order of first registration: the order pairs are reported in
};

// A box given by its centre and size in the object's local space. Under rotated or scaled
// transforms the box turns and stretches with them (a parent scaled unevenly above a rotated child
// would shear it; it is then taken as the box with the sheared edges' lengths).
class BoxCollider final : public Collider {
  AISLE_COMPONENT(BoxCollider)

 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};

  void Reflect(FieldVisitor& v) override;
  OrientedBox worldBox() const override;

 private:
  const OrientedBox& boxAt(uint64_t chainStamp) const override;
  // The box worked out again, for a chain stamp other than the last one or a new centre or size
  // (`sameShape` when the centre and size are still those of the last box).
  const OrientedBox& workOutBox(uint64_t chainStamp, bool sameShape) const;

  // The box as last worked out, with the chain stamp of the transform and the centre and size it
  // was worked out from: most boxes stay put from one physics step to the next.
  mutable OrientedBox box_;
  mutable uint64_t boxStamp_ = 0;
  mutable Vec3 boxCenter_{0, 0, 0};
  mutable Vec3 boxSize_{0, 0, 0};
  // When the collider's object has no parent: the rotation and scale the box was worked out under,
  // and its centre's offset from the object's position.
  mutable bool rootShapeKept_ = false;
  mutable Quat rootRotation_{1, 0, 0, 0};
  mutable Vec3 rootScale_{1, 1, 1};
  mutable Vec3 rootOffset_{0, 0, 0};
};

}  // namespace platform
