/*
 * Ties a body to the physics world: enabling registers it and disabling removes it, while forces
 * only change stored velocity or acceleration, which the next fixed step turns into movement.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/fields.h"
#include "platform/physics/physics.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Reflect(FieldVisitor& v) {
  v("mass", mass);
  v("useGravity", useGravity);
  v("isKinematic", isKinematic);
  int bits = static_cast<int>(constraints);
  v("constraints", bits);
  // Drops bits outside the six axis flags: 122 (64 + 58) becomes 58.
  constraints = static_cast<RigidbodyConstraints>(bits) & RigidbodyConstraints::FreezeAll;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  // The negated test also turns away a NaN mass, before either division by it.
  if (isKinematic || !(mass > 0)) return;
  switch (mode) {
    case ForceMode::Force:
      pendingAcceleration_ += force / mass;
      break;
    case ForceMode::Impulse:
      velocity += force / mass;
      break;
  }
}

Vec3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::MovePosition(Vec3 p) { transform()->setPosition(p); }

void Rigidbody::OnEnable() { world().system<PhysicsWorld>().add(*this); }
void Rigidbody::OnDisable() { world().system<PhysicsWorld>().remove(*this); }

}  // namespace platform
