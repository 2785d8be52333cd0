#pragma once
// Placement of a scene object: local position, rotation and scale under a parent, and the world
// placement that follows from the chain of parents.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/maths/math.h"

namespace platform {

enum class Space { World, Self };

class Transform;

// A transform's children, in order. A child taken out of the front half closes the gap from the
// front, so that the children ahead of it move instead of those behind it: a pile gives up its
// notes from the bottom, the first of a thousand. The room so freed at the front is taken back
// when the list would otherwise have to grow.
class ChildList {
 public:
  using const_iterator = Transform* const*;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  const_iterator begin() const { return items_.data() + first_; }
  const_iterator end() const { return items_.data() + items_.size(); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  size_t size() const { return items_.size() - first_; }
  bool empty() const { return size() == 0; }
  Transform* operator[](size_t index) const { return items_[first_ + index]; }
  Transform* back() const { return items_.back(); }

  void reserve(size_t count) {
    closeFront();
    items_.reserve(count);
  }
  void push_back(Transform* child) {
    if (first_ > 0 && items_.size() == items_.capacity()) closeFront();
    items_.push_back(child);
  }
  void insert(size_t index, Transform* child) {
    closeFront();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), child);
  }
  // Takes the child out if it is there; the others keep their order.
  void remove(const Transform* child) {
    const auto found = std::find(begin(), end(), child);
    if (found == end()) return;
    const size_t at = static_cast<size_t>(found - items_.data());
    if (at - first_ < size() / 2) {
      std::move_backward(items_.begin() + static_cast<std::ptrdiff_t>(first_),
                         items_.begin() + static_cast<std::ptrdiff_t>(at), items_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
      ++first_;
    } else {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (first_ == items_.size()) closeFront();
  }

 private:
  void closeFront() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
  std::vector<Transform*, BlockAllocator<Transform*>> items_;
  size_t first_ = 0;  // the room at the front, left by children taken from there
};

class Transform : public Component {
  AISLE_COMPONENT(Transform)

 public:
  void Reflect(FieldVisitor& v) override;
  // Takes the original's local placement, for a copy of it, as handing it over through Reflect
  // would: Reflect cannot tell a reader of its fields from a writer, so both transforms are stamped
  // as changed.
  void CopyPlacement(Transform& original);

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    placementChanged();
  }
  void setLocalRotation(Quat q) {
    localRotation_ = q;
    placementChanged();
  }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    placementChanged();
  }
  void setLocalEulerAngles(Vec3 degrees);

  Vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
  Quat rotation() const;
  Vec3 eulerAngles() const;  // each angle in 0..360
  Vec3 lossyScale() const;
  void setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
  void setRotation(Quat q);
  void setEulerAngles(Vec3 degrees);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void setForward(Vec3 direction);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 TransformVector(Vec3 v) const;

  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));
  void LookAt(const Transform& target, Vec3 worldUp = Vec3(0, 1, 0)) { LookAt(target.position(), worldUp); }

  // Hierarchy. SetParent keeps the world placement when worldPositionStays, else keeps the local one.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  using Children = ChildList;
  const Children& children() const { return children_; }
  Transform* Find(std::string_view path) const;  // "Child/Grandchild", searched among children
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  bool IsChildOf(const Transform& ancestor) const;

  // The highest placement stamp of this transform and its parents (see below): it grows whenever
  // the world placement could have changed. It is kept with the count of changes it was worked out
  // at: while no transform has changed since, it still holds, so that the transforms under one
  // parent (the pickups of a track) each go up the chain only as far as the first one did.
  uint64_t chainStamp() const {
    if (chainStampAt_ == placementChanges_) return chainStamp_;
    const uint64_t stamp = parent_ ? std::max(placementStamp_, parent_->chainStamp()) : placementStamp_;
    chainStamp_ = stamp;
    chainStampAt_ = placementChanges_;
    return stamp;
  }

  // The screen layout marks the transforms it lays out. A change of a marked transform counts in
  // layoutMoves(); a new parent for a marked transform, and a change of an unmarked one under a
  // marked parent (a new child, one taken away), in layoutArrivals(). While both stand still,
  // nothing the layout placed has moved.
  void markLaidOut() { laidOut_ = true; }
  static uint64_t layoutMoves() { return layoutMoves_; }
  static uint64_t layoutArrivals() { return layoutArrivals_; }

 private:
  friend class World;
  friend class GameObject;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  Children children_;

  // Every change of a transform's local placement or parent stamps it with the next number of a
  // count shared by all transforms. The highest stamp up a chain of parents therefore grows with
  // any change that could move the end of the chain, and what was worked out from the chain (the
  // world matrix here, a collider's world box) is kept with that stamp and worked out again, the
  // same way and to the same bits, once the stamp has grown.
  void placementChanged() {
    placementStamp_ = ++placementChanges_;
    if (laidOut_) {
      ++layoutMoves_;
    } else if (parent_ && parent_->laidOut_) {
      ++layoutArrivals_;
    }
  }
  static inline uint64_t placementChanges_ = 0;
  static inline uint64_t layoutMoves_ = 0;
  static inline uint64_t layoutArrivals_ = 0;
  bool laidOut_ = false;
  uint64_t placementStamp_ = ++placementChanges_;
  mutable uint64_t chainStamp_ = 0;
  mutable uint64_t chainStampAt_ = 0;  // the count of changes at which chainStamp_ was worked out
  mutable Mat4 worldMatrix_{1.0f};
  mutable uint64_t worldMatrixAt_ = 0;
  // Kept the same way: the world rotation of a transform under a parent.
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable uint64_t worldRotationAt_ = 0;
  // And the inverse of the world matrix, which placing a child in world space asks for.
  mutable Mat4 worldInverse_{1.0f};
  mutable uint64_t worldInverseAt_ = 0;
};

}  // namespace platform
