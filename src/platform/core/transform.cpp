/*
 * Places an object in a tree: position, rotation and scale are stored relative to the parent, and
 * world values are worked out through the chain of parents. The world matrix, its inverse and the
 * world rotation are kept with the chain stamp they were made at, and made again once the stamp
 * differs. Setters of world rotation turn their value into the parent's space before storing it.
 * SetParent changes the link and both child lists together, and DetachChildren goes through it
 * too.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(Transform)

void Transform::Reflect(FieldVisitor& v) {
  placementChanged();  // the visitor may write the fields
  v("position", localPosition_);
  v("rotation", localRotation_);
  v("scale", localScale_);
}

void Transform::CopyPlacement(Transform& original) {
  original.placementChanged();
  placementChanged();
  localPosition_ = original.localPosition_;
  localRotation_ = original.localRotation_;
  localScale_ = original.localScale_;
}

Vec3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(math::Euler(degrees)); }

Mat4 Transform::localToWorldMatrix() const {
  const uint64_t stamp = chainStamp();
  if (worldMatrixAt_ == stamp) return worldMatrix_;
  // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
  // (10, 0, 0), the local point (1, 0, 0) lands at (12, 0, 0). The parent's matrix goes on the
  // left, so it acts last.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  worldMatrixAt_ = stamp;
  return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const {
  const uint64_t stamp = chainStamp();
  if (worldInverseAt_ == stamp) return worldInverse_;
  worldInverse_ = glm::inverse(localToWorldMatrix());
  worldInverseAt_ = stamp;
  return worldInverse_;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  const uint64_t stamp = chainStamp();
  if (worldRotationAt_ == stamp) return worldRotation_;
  worldRotation_ = parent_->rotation() * localRotation_;
  worldRotationAt_ = stamp;
  return worldRotation_;
}

Vec3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }

Vec3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation, so it is exact only while the axes line up.
  // Under a parent scaled (2, 1, 1), a child of scale 1 turned 90 degrees about z still reports 2
  // on x, though its x axis now lies along the parent's unscaled y.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setRotation(Quat q) {
  // World rotation is parent times local, so the parent's inverse goes on the left: under a parent
  // turned 90 degrees about y, a world turn of 120 about y is stored as 30.
  setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

void Transform::setEulerAngles(Vec3 degrees) { setRotation(math::Euler(degrees)); }

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
void Transform::setForward(Vec3 direction) { setRotation(math::LookRotation(direction)); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
// Turns only: scale and position leave a direction as it is.
Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
// The 0 as fourth component drops the translation but keeps rotation and scale, unlike
// TransformDirection.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }

void Transform::Translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat turn = math::Euler(eulerDegrees);
  if (space == Space::Self) {
    // On the right the turn is about the object's own axes; on the left, as below, about the
    // world's.
    setLocalRotation(glm::normalize(localRotation_ * turn));
  } else {
    setRotation(glm::normalize(turn * rotation()));
  }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat turn = math::AngleAxis(degrees, axis);
  // The offset from the point is turned and added back: 3 to the right of it, a half turn about
  // the up axis ends 3 to the left.
  setPosition(point + turn * (position() - point));
  setRotation(glm::normalize(turn * rotation()));
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  Vec3 direction = worldPoint - position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (glm::dot(direction, direction) < 1e-12f) return;
  setRotation(math::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A loop of parents would keep every walk up the chain, such as root, from ending.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Error("cannot parent " + name() + " under its own descendant " + parent->name());
    return;
  }
  // The world placement is kept only when asked; a root keeps the scene it was in.
  Vec3 worldPosition{0, 0, 0};
  Quat worldRotation{1, 0, 0, 0};
  Vec3 worldScale{1, 1, 1};
  if (worldPositionStays) {
    worldPosition = position();
    worldRotation = rotation();
    worldScale = lossyScale();
  }
  // Read before the link changes, for a transform about to become a root.
  const int oldScene = parent ? 0 : gameObject()->scene();
  if (parent_) parent_->children_.remove(this);
  parent_ = parent;
  placementChanged();
  if (laidOut_) ++layoutArrivals_;  // the layout reached it through its parent
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    gameObject()->scene_ = oldScene;
  }
  // Comes after the new link is in place, because these setters convert through the current
  // parent.
  if (worldPositionStays) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
    // A world scale of 6 under a parent scale of 2 is stored as 3. On an axis where the parent's
    // scale is 0 nothing can be divided, so the world scale itself is stored.
    setLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
  }
  gameObject()->updateActiveInHierarchy();
  world().refreshTree(*gameObject());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  std::string_view first = path.substr(0, path.find('/'));
  for (Transform* child : children_) {
    if (child->name() != first) continue;
    if (first.size() == path.size()) return child;
    // Siblings may share a name: for "a/b", a first "a" without a "b" below it does not end the
    // search, and the next "a" is tried.
    if (Transform* found = child->Find(path.substr(first.size() + 1))) return found;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  Children& siblings = parent_->children_;
  siblings.remove(this);
  // Clamped after the removal, so the index counts among the others: of 4 siblings 3 remain, and
  // the 4 that SetAsLastSibling passes becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(static_cast<size_t>(index), this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
  // A copy, since each SetParent takes the child out of children_.
  const std::vector<Transform*> detached(children_.begin(), children_.end());
  for (Transform* child : detached) child->SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at the transform itself, which therefore counts as its own child.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace platform
