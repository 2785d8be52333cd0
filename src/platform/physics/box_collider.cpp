#include "platform/physics/box_collider.h"

#include <cmath>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/physics/physics.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(BoxCollider)

Vec3 OrientedBox::extent() const {
  // Axis by axis, summed in the order of the box's axes.
  auto along = [&](int i) {
    return std::fabs(axes[0][i]) * halfSize.x + std::fabs(axes[1][i]) * halfSize.y + std::fabs(axes[2][i]) * halfSize.z;
  };
  return Vec3(along(0), along(1), along(2));
}

void Collider::OnEnable() { world().system<PhysicsWorld>().add(*this); }
void Collider::OnDisable() { world().system<PhysicsWorld>().remove(*this); }

void BoxCollider::Reflect(FieldVisitor& v) {
  v("center", center);
  v("size", size);
  v("isTrigger", isTrigger);
}

OrientedBox BoxCollider::worldBox() const { return boxAt(transform()->chainStamp()); }

const OrientedBox& BoxCollider::boxAt(uint64_t stamp) const {
  // Bit for bit: a centre that went from 0 to -0 may give other bits.
  const bool sameShape = std::memcmp(&boxCenter_, &center, sizeof center) == 0 &&
                         std::memcmp(&boxSize_, &size, sizeof size) == 0;
  if (boxStamp_ == stamp && sameShape) return box_;
  return workOutBox(stamp, sameShape);
}

const OrientedBox& BoxCollider::workOutBox(uint64_t stamp, bool sameShape) const {
  const Transform* placed = transform();
  // On an object without a parent that has only moved (the same rotation and scale), the box keeps
  // its axes and half sizes, and its centre lies as far off the object's position as before.
  if (rootShapeKept_ && sameShape && !placed->parent()) {
    const Quat rotation = placed->localRotation();
    const Vec3 scale = placed->localScale();
    if (std::memcmp(&rootRotation_, &rotation, sizeof rotation) == 0 &&
        std::memcmp(&rootScale_, &scale, sizeof scale) == 0) {
      box_.center = placed->localPosition() + rootOffset_;
      boxStamp_ = stamp;
      ++boxVersion_;
      return box_;
    }
  }
  // Up the chain of transforms: the centre is placed as a point is; each of the box's edges is
  // carried as a vector, whose final length gives the size along that axis; the axes turn with the
  // world rotation.
  Vec3 point = center;
  Vec3 edges[3] = {Vec3(size.x, 0, 0), Vec3(0, size.y, 0), Vec3(0, 0, size.z)};
  Quat turn(1, 0, 0, 0);
  for (const Transform* t = placed; t; t = t->parent()) {
    Quat r = t->localRotation();
    Vec3 s = t->localScale();
    if (!t->parent()) {
      rootRotation_ = r;
      rootScale_ = s;
      rootOffset_ = r * (s * point);
    }
    point = t->localPosition() + r * (s * point);
    for (Vec3& edge : edges) edge = r * (s * edge);
    turn = r * turn;
  }
  glm::mat3 axes = glm::mat3_cast(glm::normalize(turn));
  OrientedBox box;
  box.center = point;
  for (int i = 0; i < 3; ++i) {
    box.axes[i] = axes[i];
    box.halfSize[i] = glm::length(edges[i]) * 0.5f;
  }
  box_ = box;
  boxStamp_ = stamp;
  boxCenter_ = center;
  boxSize_ = size;
  rootShapeKept_ = !placed->parent();
  ++boxVersion_;
  return box_;
}

}  // namespace platform
