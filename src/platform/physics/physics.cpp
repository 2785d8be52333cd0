#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_overlap.h"

namespace platform {
namespace {

// A dynamic body moves at most this far between two contact checks; a faster one takes several
// smaller moves in one step, so that it cannot sink through a thin floor.
constexpr float kMaxMovePerCheck = 0.1f;
constexpr int kMaxChecksPerStep = 16;
// A fixed box longer than this on z is looked at by every query near it on the other axes, rather
// than widening the window searched among the shorter ones.
constexpr float kLongBoxZ = 10;

constexpr int kLayerCount = 32;
// Up to this many objects whose bodies came or went are remembered between two steps; past that,
// every collider looks its body up again.
constexpr size_t kFewBodyChanges = 8;
constexpr size_t kNone = ~size_t{0};

int layerBit(int layer) { return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0; }

// ---- Geometry --------------------------------------------------------------------------------

bool boundsOverlap(Vec3 minA, Vec3 maxA, Vec3 minB, Vec3 maxB) {
  return minA.x <= maxB.x && minB.x <= maxA.x && minA.y <= maxB.y && minB.y <= maxA.y && minA.z <= maxB.z &&
         minB.z <= maxA.z;
}

// Where a ray (unit direction) enters a box, by slabs along the box's axes. False when it misses,
// when the box is behind it, or when it starts inside the box.
bool rayEntersBox(Vec3 origin, Vec3 direction, const OrientedBox& box, float& distance, Vec3& normal) {
  Vec3 local = origin - box.center;
  float enter = -math::kInfinity;
  float leave = math::kInfinity;
  Vec3 enterNormal(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    float start = glm::dot(local, box.axes[i]);
    float speed = glm::dot(direction, box.axes[i]);
    float half = box.halfSize[i];
    if (std::fabs(speed) < 1e-9f) {
      if (std::fabs(start) > half) return false;
      continue;
    }
    float t1 = (-half - start) / speed;
    float t2 = (half - start) / speed;
    Vec3 faceNormal = speed > 0 ? -box.axes[i] : box.axes[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      enterNormal = faceNormal;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (enter < 0) return false;  // inside the box, or the box lies behind the origin
  distance = enter;
  normal = enterNormal;
  return true;
}

Vec3 freezePosition(Vec3 v, RigidbodyConstraints c) {
  if (HasConstraints(c, RigidbodyConstraints::FreezePositionX)) v.x = 0;
  if (HasConstraints(c, RigidbodyConstraints::FreezePositionY)) v.y = 0;
  if (HasConstraints(c, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
  return v;
}

Vec3 freezeRotation(Vec3 w, RigidbodyConstraints c) {
  if (HasConstraints(c, RigidbodyConstraints::FreezeRotationX)) w.x = 0;
  if (HasConstraints(c, RigidbodyConstraints::FreezeRotationY)) w.y = 0;
  if (HasConstraints(c, RigidbodyConstraints::FreezeRotationZ)) w.z = 0;
  return w;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bit for bit: -0 is not 0, and a no-number equals itself.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Puts the item into a list kept by serial and returns its place; none when it is there already.
template <class Item, class Serial>
size_t insertBySerial(std::vector<Item*>& items, Item* item, Serial serialOf) {
  auto at =
      std::lower_bound(items.begin(), items.end(), item, [&](Item* x, Item* y) { return serialOf(x) < serialOf(y); });
  if (at != items.end() && *at == item) return kNone;
  const size_t place = static_cast<size_t>(at - items.begin());
  items.insert(at, item);
  return place;
}

// Takes the item out of a list kept by serial (found by it, the rest moved up at once) and returns
// the place it had; none when it is not in the list.
template <class Item, class Serial>
size_t eraseBySerial(std::vector<Item*>& items, Item* item, Serial serialOf) {
  auto at =
      std::lower_bound(items.begin(), items.end(), item, [&](Item* x, Item* y) { return serialOf(x) < serialOf(y); });
  if (at == items.end() || *at != item) return kNone;
  const size_t place = static_cast<size_t>(at - items.begin());
  items.erase(at);
  return place;
}

bool before(uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) { return a1 != a2 ? a1 < a2 : b1 < b2; }

// A component hears trigger reports while it is active and enabled on an active object (not
// while its object is being deactivated or destroyed).
bool hears(const Component& c) { return c.alive() && c.isActiveAndEnabled() && c.gameObject()->activeInHierarchy(); }

}  // namespace

// ---- LayerMask -------------------------------------------------------------------------------

bool LayerMask::Contains(int layer) const { return (layerBit(layer) & value) != 0; }

void LayerMask::Reflect(FieldVisitor& v) { v("value", value); }

void PhysicsWorld::setBounds(Proxy& p) {
  p.extent = p.box.extent();
  p.boundsMin = p.box.center - p.extent;
  p.boundsMax = p.box.center + p.extent;
}

void PhysicsWorld::takeBox(Proxy& p, const OrientedBox& box) {
  // The extent is worked out from the axes and half sizes alone: the same bits give the same one.
  const bool onlyMoved = sameBits(p.box.axes, box.axes) && sameBits(p.box.halfSize, box.halfSize);
  p.box = box;
  if (!onlyMoved) {
    setBounds(p);
    return;
  }
  p.boundsMin = p.box.center - p.extent;
  p.boundsMax = p.box.center + p.extent;
}

// ---- Room -----------------------------------------------------------------------------------

// Room from the start for a level's worth of colliders, bodies, pairs and reports, and a few spare
// lists of recipients: the first contacts of a run take nothing from the heap.
PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  constexpr size_t kColliders = 512, kBodies = 512, kPairs = 32, kSpareLists = 16, kRecipients = 8;
  colliders_.reserve(kColliders);
  proxies_.reserve(kColliders);
  order_.reserve(kColliders);
  freeSlots_.reserve(kColliders);
  fixedOrder_.reserve(kColliders);
  newlyFixed_.reserve(kColliders);
  for (Sweep* sweep : {&solids_, &triggers_}) {
    sweep->shortBoxes.reserve(kColliders);
    sweep->longBoxes.reserve(kBodies);
  }
  for (Moving* moving : {&movingSolids_, &movingTriggers_}) moving->boxes.reserve(kBodies);
  bodies_.reserve(kBodies);
  rests_.reserve(kBodies);
  freeRestSlots_.reserve(kBodies);
  owners_.reserve(kBodies);
  bodyObjectsChanged_.reserve(kFewBodyChanges + 1);
  dynamic_.reserve(kBodies);
  dynamicTriggers_.reserve(kBodies);
  bodyBoxBegin_.reserve(kBodies + 1);
  bodyBoxes_.reserve(kBodies);
  restBoxes_.reserve(kBodies);
  nextRestBoxes_.reserve(kBodies);
  goneSolids_.reserve(kPairs);
  changedSolids_.reserve(kBodies);
  pairs_.reserve(kPairs);
  found_.reserve(kPairs);
  reports_.reserve(kPairs);
  spareLists_.reserve(kSpareLists + kPairs);
  for (size_t i = 0; i < kSpareLists; ++i) {
    spareLists_.emplace_back();
    spareLists_.back().reserve(kRecipients);
  }
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::add(Collider& collider) {
  if (collider.serial_ == 0) collider.serial_ = nextColliderSerial_++;
  const size_t place = insertBySerial(colliders_, &collider, [](Collider* c) { return c->serial_; });
  if (place == kNone) return;
  // Its proxy takes a free slot, with nothing worked out for it yet, and the same place in the order.
  uint32_t slot = 0;
  if (freeSlots_.empty()) {
    slot = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    proxies_[slot] = Proxy{};
  }
  proxies_[slot].collider = &collider;
  proxies_[slot].transform = collider.transform();
  proxies_[slot].serial = collider.serial_;
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(place), slot);
}

void PhysicsWorld::remove(Collider& collider) {
  if (const size_t place = eraseBySerial(colliders_, &collider, [](Collider* c) { return c->serial_; });
      place != kNone) {
    const uint32_t slot = order_[place];
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(place));
    // A fixed box going leaves the order by z and the sweeps (worked over again at the next step)
    // before its slot can be taken again.
    const Proxy& p = proxies_[slot];
    if (p.solid) goneSolids_.push_back(SolidBox{p.serial, p.box, p.boundsMin, p.boundsMax});
    if (p.ordered) {
      auto leave = [&](std::vector<Fixed>& list) { std::erase_if(list, [&](const Fixed& f) { return f.index == slot; }); };
      leave(fixedOrder_);
      for (Sweep* sweep : {&solids_, &triggers_}) {
        leave(sweep->shortBoxes);
        leave(sweep->longBoxes);
      }
      fixedGone_ = true;
    }
    proxies_[slot] = Proxy{};
    freeSlots_.push_back(slot);
  }
  uint64_t serial = collider.serial_;
  if (serial == 0) return;
  // Its pairs end here, while it still exists: their exits go out at once.
  for (Pair& pair : pairs_) {
    if (pair.a == serial || pair.b == serial) queueExit(pair);
  }
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == serial || p.b == serial; });
  deliverReports(serial);
}

void PhysicsWorld::bodiesChangedOn(GameObject* object) {
  bodiesChanged_ = true;
  if (bodyObjectsChanged_.size() <= kFewBodyChanges) bodyObjectsChanged_.emplace_back(object);
}

void PhysicsWorld::markBodiesChangedFrom(const Transform& transform) {
  for (const auto& component : transform.gameObject()->components()) {
    const Collider* collider = component->as<Collider>();
    if (!collider || collider->serial_ == 0) continue;
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), collider->serial_,
                               [](const Collider* c, uint64_t serial) { return c->serial_ < serial; });
    if (at != colliders_.end() && *at == collider) {
      proxies_[order_[static_cast<size_t>(at - colliders_.begin())]].bodiesChangedAbove = true;
    }
  }
  for (const Transform* child : transform.children()) markBodiesChangedFrom(*child);
}

void PhysicsWorld::add(Rigidbody& body) {
  if (body.serial_ == 0) body.serial_ = nextBodySerial_++;
  auto at = std::lower_bound(bodies_.begin(), bodies_.end(), &body,
                             [](Rigidbody* x, Rigidbody* y) { return x->serial_ < y->serial_; });
  if (at != bodies_.end() && *at == &body) return;
  bodies_.insert(at, &body);
  auto owner = std::upper_bound(owners_.begin(), owners_.end(), std::make_pair(body.gameObject(), &body),
                                [](const auto& x, const auto& y) { return ownerBefore(x, y); });
  owners_.insert(owner, std::make_pair(body.gameObject(), &body));
  bodiesChangedOn(body.gameObject());
  if (freeRestSlots_.empty()) {
    body.restSlot_ = static_cast<uint32_t>(rests_.size());
    rests_.emplace_back();
  } else {
    body.restSlot_ = freeRestSlots_.back();
    freeRestSlots_.pop_back();
    rests_[body.restSlot_] = Rest{};
  }
}

// The pairs that needed the body end at the next step, which no longer finds them.
void PhysicsWorld::remove(Rigidbody& body) {
  if (eraseBySerial(bodies_, &body, [](Rigidbody* b) { return b->serial_; }) == kNone) return;
  const auto owner = std::make_pair(static_cast<const GameObject*>(body.gameObject()), &body);
  if (auto at = std::lower_bound(owners_.begin(), owners_.end(), owner,
                                 [](const auto& x, const auto& y) { return ownerBefore(x, y); });
      at != owners_.end() && *at == owner) {
    owners_.erase(at);
  }
  freeRestSlots_.push_back(body.restSlot_);
  bodiesChangedOn(body.gameObject());
}

void PhysicsWorld::onComponentDestroyed(Component& component) {
  // Destruction disables first, which already unregistered; this delivers whatever a callback of
  // that left waiting on the collider, while it still exists.
  if (auto* collider = component.as<Collider>()) {
    remove(*collider);
  } else if (auto* body = component.as<Rigidbody>()) {
    remove(*body);
  }
}

// ---- The step --------------------------------------------------------------------------------

void PhysicsWorld::buildProxies() {
  // Each collider moves with the nearest registered body on its object or an ancestor (the first
  // enabled of several on one object). A collider's body is looked up again when bodies came or
  // went on its chain of transforms, or when that chain has changed and the body is not on the
  // collider's own object.
  if (bodiesChanged_) {
    for (size_t b = 0; b < bodies_.size(); ++b) bodies_[b]->place_ = static_cast<uint32_t>(b);
  }
  auto bodyOn = [&](const GameObject* object) -> Rigidbody* {
    auto at = std::lower_bound(owners_.begin(), owners_.end(), object,
                               [](const auto& entry, const GameObject* o) { return entry.first < o; });
    return at != owners_.end() && at->first == object ? at->second : nullptr;
  };
  // The colliders on the objects whose bodies came or went, and on the objects below them, are
  // marked to look their bodies up again (an object gone since then took its colliders with it).
  const bool manyBodiesChanged = bodyObjectsChanged_.size() > kFewBodyChanges;
  if (bodiesChanged_ && !manyBodiesChanged) {
    for (const Ref<GameObject>& object : bodyObjectsChanged_) {
      if (const GameObject* changed = object.get()) markBodiesChangedFrom(*changed->transform());
    }
  }

  // The still boxes (see below) are worked over again only when one of them changed.
  auto fixed = [](const Proxy& p) { return p.usable && !p.dynamic; };
  auto still = [](const Proxy& p) { return p.usable && !p.body; };
  bool fixedChanged = fixedGone_;
  // The solid boxes that appeared, went or changed since the last step, by their bounds old and new.
  changedSolids_.clear();
  // The bodies' boxes as each is gone over: the kinematic bodies', put anew at every step in lists of
  // their own, and the dynamic bodies', counted by body.
  dynamic_.clear();
  dynamicTriggers_.clear();
  bodyBoxBegin_.assign(bodies_.size() + 1, 0);
  for (Moving* moving : {&movingSolids_, &movingTriggers_}) {
    moving->boxes.clear();
    moving->depth = 0;
  }
  auto listBodyBox = [&](const Proxy& p, uint32_t slot) {
    if (!p.body || !p.usable) return;
    if (!p.dynamic) {
      Moving& moving = p.trigger ? movingTriggers_ : movingSolids_;
      const Fixed f = fixedOf(p, slot);
      moving.boxes.push_back(f);
      if (!f.isLong) moving.depth = std::max(moving.depth, p.boundsMax.z - p.boundsMin.z);
      return;
    }
    dynamic_.push_back(slot);
    if (p.trigger) dynamicTriggers_.push_back(slot);
    ++bodyBoxBegin_[p.bodyIndex + 1];
  };
  for (const uint32_t slot : order_) {
    Proxy& p = proxies_[slot];
    const Collider* collider = p.collider;
    const Transform* transform = p.transform;
    const uint64_t stamp = transform->chainStamp();
    const bool bodiesChangedAbove = manyBodiesChanged || p.bodiesChangedAbove;
    p.bodiesChangedAbove = false;
    // A box whose chain of transforms, kind and box version stayed, and that no body came to or
    // went from, is as it was: a still box still and in the order by z, a body's box (a note lying
    // still) on the same body, which is as kinematic or dynamic as it was.
    if (!p.fresh && stamp == p.chainStamp && p.trigger == collider->isTrigger && !bodiesChangedAbove &&
        (!p.body || p.dynamic != p.body->isKinematic)) {
      collider->boxAt(stamp);
      if (collider->boxVersion_ == p.boxVersion) {
        p.kept = true;
        if (p.body) {
          p.bodyIndex = p.body->place_;
          listBodyBox(p, slot);
        }
        continue;
      }
    }
    p.kept = false;
    const bool wasTrigger = p.trigger;
    p.trigger = collider->isTrigger;
    // (A body on the collider's own object stays the nearest however the chain above it changes.)
    if (p.fresh || bodiesChangedAbove ||
        (stamp != p.chainStamp && !(p.body && p.body->gameObject() == collider->gameObject()))) {
      p.chainStamp = stamp;
      p.body = nullptr;
      p.bodyIndex = 0;
      if (!owners_.empty()) {
        for (const Transform* t = transform; t && !p.body; t = t->parent()) {
          if (Rigidbody* owner = bodyOn(t->gameObject())) {
            p.body = owner;
            p.bodyIndex = owner->place_;
          }
        }
      }
    } else if (p.body) {
      p.chainStamp = stamp;
      p.bodyIndex = p.body->place_;
    }
    p.dynamic = p.body && !p.body->isKinematic;
    // The box kept from the last step is still the collider's while its version stays; a box worked
    // out anew may still come out the same.
    const OrientedBox& box = collider->boxAt(stamp);
    bool reshaped = false;
    const Vec3 oldMin = p.boundsMin, oldMax = p.boundsMax;
    if (p.fresh || collider->boxVersion_ != p.boxVersion) {
      p.boxVersion = collider->boxVersion_;
      if (p.fresh || !sameBits(box, p.box)) {
        p.box = box;
        setBounds(p);
        reshaped = true;
      }
    }
    p.usable = finite(p.boundsMin) && finite(p.boundsMax);
    const bool solid = fixed(p) && !p.trigger;
    if (p.fresh && solid) {
      // A collider switched off and on again since the last step was a solid box there if it is
      // among those gone; as the same box it has not changed.
      auto gone = std::find_if(goneSolids_.begin(), goneSolids_.end(),
                               [&](const SolidBox& g) { return g.serial == p.serial; });
      if (gone != goneSolids_.end()) {
        if (!sameBits(gone->box, p.box)) changedSolids_.emplace_back(gone->boundsMin, gone->boundsMax);
        gone->serial = 0;  // back
      }
      if (gone == goneSolids_.end() || !sameBits(gone->box, p.box)) changedSolids_.emplace_back(p.boundsMin, p.boundsMax);
    } else if (p.solid && (!solid || reshaped)) {
      changedSolids_.emplace_back(oldMin, oldMax);
      if (solid) changedSolids_.emplace_back(p.boundsMin, p.boundsMax);
    } else if (solid && !p.solid) {
      changedSolids_.emplace_back(p.boundsMin, p.boundsMax);
    }
    p.solid = solid;
    p.fresh = false;
    // A fixed box that came, went, changed its shape or its kind, or a box that became fixed or
    // stopped being fixed.
    if (still(p) != p.ordered || (p.ordered && (reshaped || p.trigger != wasTrigger))) fixedChanged = true;
    if (still(p) && !p.ordered) newlyFixed_.push_back(slot);
    listBodyBox(p, slot);
  }
  for (const SolidBox& gone : goneSolids_) {
    if (gone.serial != 0) changedSolids_.emplace_back(gone.boundsMin, gone.boundsMax);
  }
  goneSolids_.clear();
  bodiesChanged_ = false;
  bodyObjectsChanged_.clear();

  // Each body's boxes in the order of dynamic_.
  for (size_t b = 1; b < bodyBoxBegin_.size(); ++b) bodyBoxBegin_[b] += bodyBoxBegin_[b - 1];
  bodyBoxes_.resize(dynamic_.size());
  for (uint32_t i : dynamic_) {
    uint32_t& end = bodyBoxBegin_[proxies_[i].bodyIndex];
    bodyBoxes_[end++] = i;
  }
  // The fill moved every begin to the next body's: shift them back.
  for (size_t b = bodyBoxBegin_.size() - 1; b > 0; --b) bodyBoxBegin_[b] = bodyBoxBegin_[b - 1];
  bodyBoxBegin_[0] = 0;

  for (Moving* moving : {&movingSolids_, &movingTriggers_}) std::sort(moving->boxes.begin(), moving->boxes.end(), inOrder);

  // Everything but the bodies' boxes stays put while the bodies move. Those "still" boxes (the
  // usable ones: a box thrown to infinity or to no number at all is left out) are kept in order of
  // the low end of their bounds on z (ties by serial). The order is carried over from the last step:
  // it is then mostly in order already, and an insertion sort finishes it in about one pass. Boxes
  // that stopped being still leave it (those that went left it as they went), and boxes that became
  // still, or came, are put at the end for the sort to place. The bodies' boxes, which may move at
  // every step, are never in it. While no still box changed, the order and the sweeps stand.
  if (!fixedChanged) return;  // (and so none newly still)
  size_t kept = 0;
  for (const Fixed& f : fixedOrder_) {
    Proxy& p = proxies_[f.index];
    p.ordered = still(p);
    if (p.ordered) fixedOrder_[kept++] = fixedOf(p, f.index);
  }
  fixedOrder_.resize(kept);
  fixedGone_ = false;
  for (uint32_t i : newlyFixed_) {
    proxies_[i].ordered = true;
    fixedOrder_.push_back(fixedOf(proxies_[i], i));
  }
  newlyFixed_.clear();
  size_t moves = 0;
  for (size_t i = 1; i < fixedOrder_.size(); ++i) {
    Fixed f = fixedOrder_[i];
    size_t j = i;
    for (; j > 0 && inOrder(f, fixedOrder_[j - 1]); --j) fixedOrder_[j] = fixedOrder_[j - 1];
    fixedOrder_[j] = f;
    moves += i - j;
    if (moves > 4 * fixedOrder_.size()) {  // much has moved: sorting afresh is cheaper
      std::sort(fixedOrder_.begin(), fixedOrder_.end(), inOrder);
      break;
    }
  }
  buildSweeps();
}

PhysicsWorld::Fixed PhysicsWorld::fixedOf(const Proxy& p, uint32_t index) {
  return Fixed{p.boundsMin.z, p.serial, index, p.boundsMax.z - p.boundsMin.z > kLongBoxZ};
}

void PhysicsWorld::buildSweeps() {
  for (Sweep* sweep : {&solids_, &triggers_}) {
    sweep->shortBoxes.clear();
    sweep->longBoxes.clear();
    sweep->depth = 0;
    sweep->boundsMin = sweep->shortMin = Vec3(math::kInfinity);
    sweep->boundsMax = sweep->shortMax = Vec3(-math::kInfinity);
  }
  for (const Fixed& f : fixedOrder_) {
    const Proxy& p = proxies_[f.index];
    Sweep& sweep = p.trigger ? triggers_ : solids_;
    sweep.boundsMin = glm::min(sweep.boundsMin, p.boundsMin);
    sweep.boundsMax = glm::max(sweep.boundsMax, p.boundsMax);
    if (f.isLong) {
      sweep.longBoxes.push_back(f);
    } else {
      sweep.shortBoxes.push_back(f);
      sweep.depth = std::max(sweep.depth, p.boundsMax.z - p.boundsMin.z);
      sweep.shortMin = glm::min(sweep.shortMin, p.boundsMin);
      sweep.shortMax = glm::max(sweep.shortMax, p.boundsMax);
    }
  }
}

template <class Visit>
void PhysicsWorld::forNear(const Sweep& still, const Moving& moving, Vec3 boundsMin, Vec3 boundsMax, Visit visit) const {
  // A query that misses the box around all the still ones misses each of them: only moving boxes
  // can reach it, and they are taken by the same order.
  if (!boundsOverlap(boundsMin, boundsMax, still.boundsMin, still.boundsMax)) {
    for (const Fixed& f : moving.boxes) {
      if (f.lowZ > boundsMax.z) return;
      const Proxy& p = proxies_[f.index];
      if (boundsOverlap(boundsMin, boundsMax, p.boundsMin, p.boundsMax)) visit(f.index);
    }
    return;
  }
  // The short boxes run by the low end on z and none is longer than the depth of the still and
  // moving ones, so only those starting in [low - depth, high] can reach the query (none, when it
  // misses the box around them all). The long ones and the moving ones are merged in by the same
  // order.
  const float low = boundsMin.z - std::max(still.depth, moving.depth);
  auto end = still.shortBoxes.end();
  auto it = !boundsOverlap(boundsMin, boundsMax, still.shortMin, still.shortMax)
                ? end
                : std::lower_bound(still.shortBoxes.begin(), end, low,
                                   [](const Fixed& f, float z) { return f.lowZ < z; });
  auto longIt = still.longBoxes.begin();
  auto longEnd = still.longBoxes.end();
  auto movingIt = moving.boxes.begin();
  auto movingEnd = moving.boxes.end();
  // The next moving box that may reach the query, if any.
  auto nextMoving = [&] {
    while (movingIt != movingEnd && !movingIt->isLong && movingIt->lowZ < low) ++movingIt;
    return movingIt != movingEnd && movingIt->lowZ <= boundsMax.z;
  };
  bool movingLeft = nextMoving();
  while (true) {
    bool shortLeft = it != end && it->lowZ <= boundsMax.z;
    bool longLeft = longIt != longEnd && longIt->lowZ <= boundsMax.z;
    if (!shortLeft && !longLeft && !movingLeft) return;
    enum class From { Short, Long, Kinematic } from = From::Kinematic;
    if (shortLeft || longLeft) {
      from = !longLeft || (shortLeft && inOrder(*it, *longIt)) ? From::Short : From::Long;
      if (movingLeft && inOrder(*movingIt, from == From::Short ? *it : *longIt)) from = From::Kinematic;
    }
    const Fixed& f = from == From::Short ? *it++ : from == From::Long ? *longIt++ : *movingIt++;
    if (from == From::Kinematic) movingLeft = nextMoving();
    const Proxy& p = proxies_[f.index];
    if (boundsOverlap(boundsMin, boundsMax, p.boundsMin, p.boundsMax)) visit(f.index);
  }
}

std::span<const uint32_t> PhysicsWorld::boxesOf(size_t bodyIndex) const {
  return std::span<const uint32_t>(bodyBoxes_).subspan(bodyBoxBegin_[bodyIndex],
                                                       bodyBoxBegin_[bodyIndex + 1] - bodyBoxBegin_[bodyIndex]);
}

void PhysicsWorld::shiftProxiesOf(size_t bodyIndex, Vec3 delta) {
  for (uint32_t i : boxesOf(bodyIndex)) {
    Proxy& p = proxies_[i];
    p.box.center += delta;
    p.boundsMin += delta;
    p.boundsMax += delta;
  }
}

void PhysicsWorld::refreshProxiesOf(size_t bodyIndex) {
  for (uint32_t i : boxesOf(bodyIndex)) {
    Proxy& p = proxies_[i];
    const uint64_t stamp = p.transform->chainStamp();
    takeBox(p, p.collider->boxAt(stamp));
    p.boxVersion = p.collider->boxVersion_;
    p.kept = false;
    // The body only moved its own transform: the collider's chain is the one its body was looked
    // up on at this step. A box that stays usable is then as the next step would find it, unless
    // something changes it before.
    if (finite(p.boundsMin) && finite(p.boundsMax)) p.chainStamp = stamp;
  }
}

void PhysicsWorld::resolveContacts(Rigidbody& body, size_t bodyIndex, Vec3& velocity, Rest& reach) {
  Transform* t = body.transform();
  // A body wedged between several surfaces may need a few pushes; two rounds settle the usual
  // cases (a floor, a floor and a wall).
  for (int round = 0; round < 2; ++round) {
    bool pushed = false;
    for (uint32_t own : boxesOf(bodyIndex)) {
      if (proxies_[own].trigger) continue;
      reach.reachMin = glm::min(reach.reachMin, proxies_[own].boundsMin);
      reach.reachMax = glm::max(reach.reachMax, proxies_[own].boundsMax);
      forNear(solids_, movingSolids_, proxies_[own].boundsMin, proxies_[own].boundsMax, [&](size_t i) {
        const Proxy& solid = proxies_[i];
        BoxPush push;
        if (!BoxesOverlap(proxies_[own].box, solid.box, &push, reach.lastShapes)) return;
        Vec3 move = freezePosition(push.normal * push.depth, body.constraints);
        float into = glm::dot(velocity, push.normal);
        if (into < 0) velocity = freezePosition(velocity - push.normal * into, body.constraints);
        if (move == Vec3(0, 0, 0)) return;
        t->setPosition(t->position() + move);
        shiftProxiesOf(bodyIndex, move);
        pushed = true;
      });
    }
    if (!pushed) break;
  }
}

void PhysicsWorld::moveBody(Rigidbody& body, size_t bodyIndex, float step, Rest& reach) {
  Transform* t = body.transform();
  RigidbodyConstraints frozen = body.constraints;

  Vec3 velocity = body.velocity + body.pendingAcceleration_ * step;
  if (body.useGravity) velocity += gravity * step;
  velocity = freezePosition(velocity, frozen);

  Vec3 spin = freezeRotation(body.angularVelocity, frozen);
  float turn = glm::length(spin) * step;
  if (turn > 0) {
    t->setRotation(glm::normalize(math::AngleAxis(turn * math::kRad2Deg, spin / glm::length(spin)) * t->rotation()));
    refreshProxiesOf(bodyIndex);
  }

  float distance = glm::length(velocity) * step;
  int checks = distance < kMaxMovePerCheck * kMaxChecksPerStep
                   ? std::max(1, static_cast<int>(std::ceil(distance / kMaxMovePerCheck)))
                   : kMaxChecksPerStep;  // also for a velocity that is no number at all
  float part = step / static_cast<float>(checks);
  for (int i = 0; i < checks; ++i) {
    Vec3 delta = velocity * part;
    if (delta != Vec3(0, 0, 0)) {
      t->setPosition(t->position() + delta);
      shiftProxiesOf(bodyIndex, delta);
    }
    resolveContacts(body, bodyIndex, velocity, reach);
  }

  body.velocity = velocity;
  body.angularVelocity = spin;
}

void PhysicsWorld::recordStart(Rest& rest, const Rigidbody& body, size_t bodyIndex) {
  const Transform* t = body.transform();
  rest.worked = true;
  rest.localPosition = t->localPosition();
  rest.localRotation = t->localRotation();
  rest.localScale = t->localScale();
  rest.parent = t->parent();
  rest.parentStamp = rest.parent ? rest.parent->chainStamp() : 0;
  rest.velocity = body.velocity;
  rest.angularVelocity = body.angularVelocity;
  rest.pendingAcceleration = body.pendingAcceleration_;
  rest.constraints = body.constraints;
  rest.useGravity = body.useGravity;
  rest.boxBegin = static_cast<uint32_t>(nextRestBoxes_.size());
  for (uint32_t own : boxesOf(bodyIndex)) nextRestBoxes_.push_back(RestBox{proxies_[own].box, proxies_[own].trigger});
  rest.boxCount = static_cast<uint32_t>(nextRestBoxes_.size()) - rest.boxBegin;
  rest.reachMin = Vec3(math::kInfinity);
  rest.reachMax = Vec3(-math::kInfinity);
}

bool PhysicsWorld::placedAsRecorded(const Rest& rest, const Transform& t) {
  return sameBits(rest.localPosition, t.localPosition()) && sameBits(rest.localRotation, t.localRotation()) &&
         sameBits(rest.localScale, t.localScale()) && rest.parent == t.parent() &&
         rest.parentStamp == (rest.parent ? rest.parent->chainStamp() : 0);
}

bool PhysicsWorld::drivenAsRecorded(const Rest& rest, const Rigidbody& body) {
  return sameBits(rest.velocity, body.velocity) && sameBits(rest.angularVelocity, body.angularVelocity) &&
         sameBits(rest.pendingAcceleration, body.pendingAcceleration_) && rest.constraints == body.constraints &&
         rest.useGravity == body.useGravity;
}

bool PhysicsWorld::movesAsRecorded(const Rest& rest, const Rigidbody& body, size_t bodyIndex,
                                   const std::vector<RestBox>& boxes) const {
  if (!drivenAsRecorded(rest, body)) return false;
  std::span<const uint32_t> own = boxesOf(bodyIndex);
  if (own.size() != rest.boxCount) return false;
  for (size_t k = 0; k < own.size(); ++k) {
    const RestBox& was = boxes[rest.boxBegin + k];
    if (was.trigger != proxies_[own[k]].trigger || !sameBits(was.box, proxies_[own[k]].box)) return false;
  }
  return true;
}

bool PhysicsWorld::stillAtRest(Rest& rest, const Rigidbody& body, size_t bodyIndex) const {
  if (!rest.valid) return false;
  // No placement up the body's chain changed since it was last found placed as recorded: it still is.
  const Transform& t = *body.transform();
  const uint64_t stamp = t.chainStamp();
  if (stamp != rest.placedStamp) {
    if (!placedAsRecorded(rest, t)) return false;
    rest.placedStamp = stamp;
  }
  // A valid rest holds the boxes the body had at the end of the last step. When this step kept every
  // one of its boxes as that step left it, as many as then, its boxes are those recorded: a box that
  // came to the body since would have been looked at anew, and one that left would leave fewer.
  if (!drivenAsRecorded(rest, body)) return false;
  std::span<const uint32_t> own = boxesOf(bodyIndex);
  const bool boxesKept = own.size() == rest.boxCount &&
                         std::all_of(own.begin(), own.end(), [&](uint32_t i) { return proxies_[i].kept; });
  if (!boxesKept && !movesAsRecorded(rest, body, bodyIndex, restBoxes_)) return false;
  for (const auto& [low, high] : changedSolids_) {
    if (boundsOverlap(low, high, rest.reachMin, rest.reachMax)) return false;
  }
  return true;
}

void PhysicsWorld::findPairs() {
  auto bodyObjectOf = [](const Proxy& p) -> GameObject* {
    GameObject* object = p.body ? p.body->gameObject() : nullptr;
    return object == p.collider->gameObject() ? nullptr : object;
  };
  // Every box of a body against every box near it (their bounds overlap). A kinematic body's box
  // looks among all the boxes, a dynamic body's among the still and the dynamic ones: a kinematic
  // and a dynamic box are found from the kinematic side alone, and two boxes of bodies of one kind
  // meet from both sides, the pair taken from the one enabled first. Two bodies' boxes are tested
  // in the order they were enabled, whichever side found them.
  found_.clear();
  auto consider = [&](const Proxy& p, const Proxy& q) {
    if (q.body == p.body || (q.body && q.dynamic == p.dynamic && q.serial < p.serial)) return;
    if (!p.trigger && !q.trigger) return;
    const bool inTurn = !q.body || p.serial < q.serial;
    if (!BoxesOverlap(inTurn ? p.box : q.box, inTurn ? q.box : p.box, nullptr)) return;
    const Proxy& first = p.serial < q.serial ? p : q;
    const Proxy& second = p.serial < q.serial ? q : p;
    found_.push_back(Pair{first.serial,
                          second.serial,
                          first.collider,
                          second.collider,
                          bodyObjectOf(first),
                          bodyObjectOf(second),
                          {},
                          false});
  };
  // A pair needs a trigger: a solid box is only tried against the triggers.
  auto query = [&](size_t i) {
    const Proxy& p = proxies_[i];
    auto near = [&](size_t j) { consider(p, proxies_[j]); };
    if (!p.dynamic) {
      forNear(triggers_, movingTriggers_, p.boundsMin, p.boundsMax, near);
      if (p.trigger) forNear(solids_, movingSolids_, p.boundsMin, p.boundsMax, near);
    } else {
      // A box that misses the box around all the still ones of a kind meets none of them: told here,
      // before a query is set up, as most of the money slide's notes miss them.
      if (boundsOverlap(p.boundsMin, p.boundsMax, triggers_.boundsMin, triggers_.boundsMax)) {
        forNear(triggers_, noBoxes_, p.boundsMin, p.boundsMax, near);
      }
      if (p.trigger && boundsOverlap(p.boundsMin, p.boundsMax, solids_.boundsMin, solids_.boundsMax)) {
        forNear(solids_, noBoxes_, p.boundsMin, p.boundsMax, near);
      }
    }
    for (uint32_t j : p.trigger ? dynamic_ : dynamicTriggers_) {
      const Proxy& q = proxies_[j];
      if (boundsOverlap(p.boundsMin, p.boundsMax, q.boundsMin, q.boundsMax)) consider(p, q);
    }
  };
  // The bodies' boxes: the kinematic ones', then the dynamic ones'. The order they are tried in
  // makes no difference, as each pair is found once and the pairs are sorted.
  for (const Moving* moving : {&movingSolids_, &movingTriggers_}) {
    for (const Fixed& f : moving->boxes) query(f.index);
  }
  for (size_t i : dynamic_) query(i);
  std::sort(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return before(x.a, x.b, y.a, y.b); });
}

void PhysicsWorld::onFixedStep(float step) {
  if (colliders_.empty() && bodies_.empty() && pairs_.empty()) return;

  buildProxies();
  const bool sameSteps = sameBits(gravity, lastGravity_) && sameBits(step, lastStep_);
  lastGravity_ = gravity;
  lastStep_ = step;

  // Bodies, in the order they were first enabled. No game code runs until the reports.
  nextRestBoxes_.clear();
  for (size_t b = 0; b < bodies_.size(); ++b) {
    Rigidbody& body = *bodies_[b];
    Rest& rest = rests_[body.restSlot_];
    if (body.isKinematic) {
      rest.valid = false;
    } else if (sameSteps && stillAtRest(rest, body, b)) {
      const uint32_t from = rest.boxBegin;
      rest.boxBegin = static_cast<uint32_t>(nextRestBoxes_.size());
      for (uint32_t k = 0; k < rest.boxCount; ++k) nextRestBoxes_.push_back(restBoxes_[from + k]);
    } else {
      recordStart(rest, body, b);
      moveBody(body, b, step, rest);
    }
    body.pendingAcceleration_ = Vec3(0, 0, 0);
  }
  // The moved bodies' boxes as their transforms now give them (a body left at rest kept its own).
  for (size_t b = 0; b < bodies_.size(); ++b) {
    Rest& rest = rests_[bodies_[b]->restSlot_];
    if (!rest.worked) continue;
    refreshProxiesOf(b);
    rest.worked = false;
    const Transform& t = *bodies_[b]->transform();
    // (A body that moved, the most usual, is told by its place at once.)
    rest.valid = placedAsRecorded(rest, t) && finite(rest.reachMin) && finite(rest.reachMax) &&
                 movesAsRecorded(rest, *bodies_[b], b, nextRestBoxes_);
    if (rest.valid) rest.placedStamp = t.chainStamp();
  }
  restBoxes_.swap(nextRestBoxes_);

  findPairs();

  // Pairs gone since the last step give exits, new ones enters; the ones that stay keep who was told.
  std::vector<Pair>& now = found_;
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < now.size()) {
    if (j == now.size() || (i < pairs_.size() && before(pairs_[i].a, pairs_[i].b, now[j].a, now[j].b))) {
      queueExit(pairs_[i]);
      ++i;
    } else if (i == pairs_.size() || before(now[j].a, now[j].b, pairs_[i].a, pairs_[i].b)) {
      now[j].fresh = true;
      ++j;
    } else {
      now[j].told = std::move(pairs_[i].told);
      ++i;
      ++j;
    }
  }
  // Enters after every exit of the step.
  for (Pair& pair : now) {
    if (!pair.fresh) continue;
    pair.fresh = false;
    reports_.push_back(Report{ReportKind::Enter,
                              pair.a,
                              pair.b,
                              pair.colliderA,
                              pair.colliderB,
                              pair.bodyObjectA,
                              pair.bodyObjectB,
                              spareList(),
                              0,
                              false});
  }
  pairs_.swap(now);
  now.clear();

  // Callbacks may change anything from here on; the reports hold handles, not the lists above.
  deliverReports(0);
}

const PhysicsWorld::Pair* PhysicsWorld::findPair(uint64_t a, uint64_t b) const {
  auto at = std::lower_bound(
      pairs_.begin(), pairs_.end(), std::make_pair(a, b),
      [](const Pair& p, const std::pair<uint64_t, uint64_t>& key) { return before(p.a, p.b, key.first, key.second); });
  return at != pairs_.end() && at->a == a && at->b == b ? &*at : nullptr;
}

PhysicsWorld::Pair* PhysicsWorld::findPair(uint64_t a, uint64_t b) {
  return const_cast<Pair*>(std::as_const(*this).findPair(a, b));
}

void PhysicsWorld::queueExit(Pair& pair) {
  if (pair.told.empty()) {
    giveBack(pair.told);
    return;
  }
  Report exit{ReportKind::Exit,     pair.a, pair.b, pair.colliderA, pair.colliderB, nullptr, nullptr,
              std::move(pair.told), 0,      true};
  pair.told.clear();
  reports_.push_back(std::move(exit));
}

void PhysicsWorld::deliverReports(uint64_t involving) {
  // The outermost delivery takes everything waiting; one nested in a callback (a collider switched
  // off inside it) only what concerns that collider, which must go out before the collider goes.
  if (delivering_ == 0) involving = 0;
  ++delivering_;
  for (size_t r = 0; r < reports_.size(); ++r) {
    if (involving == 0 || reports_[r].a == involving || reports_[r].b == involving) deliver(r);
  }
  --delivering_;
  if (delivering_ == 0) {
    for (Report& report : reports_) giveBack(report.recipients);
    reports_.clear();
  }
}

std::vector<PhysicsWorld::Recipient> PhysicsWorld::spareList() {
  if (spareLists_.empty()) return {};
  std::vector<Recipient> list = std::move(spareLists_.back());
  spareLists_.pop_back();
  return list;
}

void PhysicsWorld::giveBack(std::vector<Recipient>& list) {
  if (list.capacity() == 0) return;
  list.clear();
  spareLists_.push_back(std::move(list));
  list = {};
}

void PhysicsWorld::deliver(size_t index) {
  // `reports_` may grow under a callback, so the report is looked up again after each call.
  while (true) {
    Report& r = reports_[index];
    if (!r.started) {
      r.started = true;
      auto collect = [&](GameObject* object, bool sideA) {
        if (!object) return;
        for (const auto& c : object->components()) {
          if (hears(*c)) r.recipients.push_back(Recipient{Ref<Component>(c.get()), sideA});
        }
      };
      collect(r.colliderA ? r.colliderA->gameObject() : nullptr, true);
      collect(r.bodyObjectA.get(), true);
      collect(r.colliderB ? r.colliderB->gameObject() : nullptr, false);
      collect(r.bodyObjectB.get(), false);
    }
    if (r.next >= r.recipients.size()) return;
    Recipient who = r.recipients[r.next++];
    Component* target = who.target.get();
    Collider* other = who.sideA ? r.colliderB.get() : r.colliderA.get();
    if (!target || !other || !hears(*target)) continue;
    if (r.kind == ReportKind::Enter) {
      Pair* pair = findPair(r.a, r.b);
      if (!pair) {
        // The pair ended under an earlier call (of this report or another): no enter after its exit.
        r.next = r.recipients.size();
        return;
      }
      if (pair->told.capacity() == 0) pair->told = spareList();
      pair->told.push_back(who);
      target->OnTriggerEnter(*other);
    } else {
      target->OnTriggerExit(*other);
    }
  }
}

bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
  uint64_t low = std::min(a.serial_, b.serial_);
  uint64_t high = std::max(a.serial_, b.serial_);
  return findPair(low, high) != nullptr;
}

// ---- Ray probes ------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                           bool queryTriggers) const {
  Vec3 unit = math::Normalized(direction);
  if (unit == Vec3(0, 0, 0) || !(maxDistance >= 0) || !finite(origin)) return false;
  Collider* nearest = nullptr;
  float nearestDistance = 0;
  Vec3 nearestNormal(0, 0, 0);
  for (Collider* collider : colliders_) {  // by serial, so the first enabled wins a tie
    if (collider->isTrigger && !queryTriggers) continue;
    if (!(layerBit(collider->gameObject()->layer()) & layerMask)) continue;
    float distance = 0;
    Vec3 normal(0, 0, 0);
    if (!rayEntersBox(origin, unit, collider->worldBox(), distance, normal)) continue;
    if (distance > maxDistance || (nearest && distance >= nearestDistance)) continue;
    nearest = collider;
    nearestDistance = distance;
    nearestNormal = normal;
  }
  if (!nearest) return false;
  if (hit) *hit = RaycastHit{origin + unit * nearestDistance, nearestNormal, nearestDistance, Ref<Collider>(nearest)};
  return true;
}

// ---- Game code's entry points ----------------------------------------------------------------

namespace Physics {

Vec3 gravity() { return World::Current().system<PhysicsWorld>().gravity; }
void setGravity(Vec3 g) { World::Current().system<PhysicsWorld>().gravity = g; }

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask, bool queryTriggers) {
  return World::Current().system<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask, &hit,
                                                         queryTriggers);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool queryTriggers) {
  return World::Current().system<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask, nullptr,
                                                         queryTriggers);
}

}  // namespace Physics
}  // namespace platform
