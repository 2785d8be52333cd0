#pragma once
// The physics step, trigger reports, layer masks and ray probes.
//
// Each fixed step (after every FixedUpdate of that step) the world's PhysicsWorld:
//   1. moves the dynamic bodies, in the order they were first enabled: gravity and forces change
//      the velocity, the constraints freeze axes, the velocity moves and turns the body, and a body
//      that ends up inside a solid collider is pushed back out along the shortest way (preferring
//      straight up when that is nearly as short, so a body sliding over the seam of two ground boxes
//      is not caught on it), losing the part of its velocity that ran into the surface. A body thus
//      lands on and rests on the ground. Solid means a non-trigger collider that is not on a
//      dynamic body: dynamic bodies do not push each other, and solid colliders report nothing;
//   2. finds the trigger pairs: two overlapping colliders of which at least one is a trigger and
//      at least one moves with a body (on its object or an ancestor), not both with the same body.
//      Two colliders without a body never pair, whatever they are;
//   3. reports the changes: first every pair that stopped overlapping (OnTriggerExit), then every
//      new pair (OnTriggerEnter), each list in the order the colliders were first enabled. An enter
//      goes to every active and enabled component of the collider's object, and of its body's object
//      when the collider sits on a child of its body, with the other collider as argument; then the
//      same for the other side.
// Bodies are tested where they are at the step (no sweeping): a collider that moves farther than
// its own depth plus the trigger's in one step may pass through unseen.
//
// One exit for every enter. The exit of a pair goes to exactly the components that received its
// enter (those still active and enabled when it comes). A pair ends when its colliders stop
// overlapping or stop qualifying (a body removed, a trigger made solid): its exit comes at that
// step. It also ends at once when either collider is disabled, its object deactivated, or it is
// destroyed: the exit is delivered there and then, from inside SetActive, setEnabled or Destroy
// (even inside another trigger callback), while the collider still exists, so a lane narrowing
// counting the colliders inside it never loses one. Switching the collider on again inside the
// trigger gives a fresh enter at the next step.
// Callbacks may destroy, disable or deactivate anything, their own object included: an enter whose
// pair ended during an earlier callback is not delivered further, so no component gets an enter
// after the exit or an exit without the enter, and nothing is reported twice.
//
// Layers: every object has a layer 0..31 (GameObject::layer()); a mask is a bit set over them. Ray
// probes see colliders whose object's layer is in the mask; triggers only when asked. An object on
// a layer outside 0..31 is seen by no probe.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/box_overlap.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/world.h"

namespace platform {

class FieldVisitor;

// A set of layers, as a scene sets it: {"value": bits} in content files.
struct LayerMask {
  int value = 0;

  LayerMask() = default;
  LayerMask(int bits) : value(bits) {}
  operator int() const { return value; }
  bool Contains(int layer) const;

  void Reflect(FieldVisitor& v);
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};    // the surface's outward normal at the point
  float distance = 0;      // from the ray's origin
  Ref<Collider> collider;  // empty once that collider is destroyed
};

class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);

  Vec3 gravity{0, -9.81f, 0};

  void onFixedStep(float step) override;
  void onComponentDestroyed(Component& component) override;

  // The first collider the ray meets within maxDistance (direction need not be unit length; a zero
  // one hits nothing). A ray that starts inside a box does not hit that box. Ties go to the collider
  // enabled first.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit* hit,
               bool queryTriggers) const;

  // True while the two colliders form a reported trigger pair (an enter was sent, no exit yet).
  bool IsTouching(const Collider& a, const Collider& b) const;
  size_t pairCount() const { return pairs_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;

  struct Recipient {
    Ref<Component> target;
    bool sideA = true;  // the component belongs to collider A's side, so it is told about B
  };
  struct Pair {
    uint64_t a = 0, b = 0;  // serials, a < b
    Ref<Collider> colliderA, colliderB;
    Ref<GameObject> bodyObjectA, bodyObjectB;  // the body's object when the collider is on a child of it
    std::vector<Recipient> told;               // who received the enter, in order
    bool fresh = false;                        // found this step for the first time
  };
  enum class ReportKind { Enter, Exit };
  struct Report {
    ReportKind kind;
    uint64_t a = 0, b = 0;
    Ref<Collider> colliderA, colliderB;
    Ref<GameObject> bodyObjectA, bodyObjectB;  // for an enter: whose components hear it
    std::vector<Recipient> recipients;         // an enter's, gathered when its delivery begins
    size_t next = 0;                           // the next recipient to call
    bool started = false;
  };
  struct Proxy {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's
    Rigidbody* body = nullptr;  // the registered body it moves with, or null
    uint32_t bodyIndex = 0;     // that body's place in bodies_
    uint64_t serial = 0;
    bool trigger = false;
    bool dynamic = false;  // moves with a dynamic body
    bool usable = true;    // its bounds are numbers
    bool ordered = false;  // in fixedOrder_: a still box
    bool fresh = true;     // new this step: nothing worked out for it yet
    bool solid = false;    // a solid box (usable, fixed, no trigger) at the last step
    bool bodiesChangedAbove = false;  // bodies came or went on its chain since the last step
    // This step found it as the last one left it (the same chain stamp, kind, body and box version),
    // until its body moves.
    bool kept = false;
    uint64_t chainStamp = 0;  // of the collider's transform when its body was looked up
    uint64_t boxVersion = 0;  // the collider's box version that `box` was taken at
    OrientedBox box;
    Vec3 extent{0, 0, 0};  // box.extent(), which the box's axes and half sizes alone give
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
  };

  // A dynamic body that ended its last worked-out step exactly as it began it (same placement,
  // velocity and boxes) is at rest: while it begins the next step in that same state, under the
  // same gravity and step, and no solid box within the reach of its last contact checks has
  // appeared, gone or changed, that step would give the same again, so it is not worked out.
  struct Rest {
    bool valid = false;
    bool worked = false;  // worked out this step: to be checked against its end state
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    const Transform* parent = nullptr;
    uint64_t parentStamp = 0;
    uint64_t placedStamp = 0;  // the body's chain stamp when it was last found placed as recorded
    Vec3 velocity{0, 0, 0}, angularVelocity{0, 0, 0}, pendingAcceleration{0, 0, 0};
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool useGravity = true;
    uint32_t boxBegin = 0, boxCount = 0;  // the body's boxes, in restBoxes_
    Vec3 reachMin{0, 0, 0}, reachMax{0, 0, 0};  // around every box the contact checks looked near
    BoxPairShape lastShapes;  // of the body's box and the solid one its last contact check tried
  };
  struct RestBox {
    OrientedBox box;
    bool trigger = false;
  };
  // A solid box as it was at the last step, for finding what changed once its collider went.
  struct SolidBox {
    uint64_t serial = 0;
    OrientedBox box;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
  };

  void bodiesChangedOn(GameObject* object);
  // Marks the proxies of the registered colliders on the transform's object and below it.
  void markBodiesChangedFrom(const Transform& transform);
  void add(Collider& collider);
  void remove(Collider& collider);
  void add(Rigidbody& body);
  void remove(Rigidbody& body);

  struct Fixed {
    float lowZ;
    uint64_t serial;  // of the collider
    uint32_t index;   // into proxies_
    bool isLong;      // longer on z than kLongBoxZ
  };
  static Fixed fixedOf(const Proxy& p, uint32_t index);
  // By the low end on z, ties by serial.
  static bool inOrder(const Fixed& x, const Fixed& y) {
    return x.lowZ != y.lowZ ? x.lowZ < y.lowZ : x.serial < y.serial;
  }
  // Boxes of one kind (solid or trigger) by the low end of their bounds on z, for finding
  // the ones near a box. The long ones (a ramp or a ground strip running down the whole track) are
  // kept apart, so that they do not widen the window searched among the short ones.
  struct Sweep {
    std::vector<Fixed> shortBoxes;
    std::vector<Fixed> longBoxes;
    float depth = 0;  // the longest of shortBoxes on z
    // The smallest world-axis boxes around all of them and around the short ones (or around more,
    // once some went).
    Vec3 boundsMin{math::kInfinity}, boundsMax{-math::kInfinity};
    Vec3 shortMin{math::kInfinity}, shortMax{-math::kInfinity};
  };
  // The kinematic bodies' boxes of one kind, long and short, by the same order.
  struct Moving {
    std::vector<Fixed> boxes;
    float depth = 0;  // the longest of the short ones on z
  };

  static void setBounds(Proxy& p);
  // Takes the box, keeping the extent when it only moved (the same axes and half sizes).
  static void takeBox(Proxy& p, const OrientedBox& box);
  void buildProxies();
  void buildSweeps();
  // Calls visit(index) for every box of a kind (the still boxes and the kinematic bodies') whose
  // bounds overlap the given ones, in the order of the low end of their bounds on z (ties by serial).
  template <class Visit>
  void forNear(const Sweep& still, const Moving& moving, Vec3 boundsMin, Vec3 boundsMax, Visit visit) const;
  // The dynamic body's boxes, by index into proxies_.
  std::span<const uint32_t> boxesOf(size_t bodyIndex) const;
  void recordStart(Rest& rest, const Rigidbody& body, size_t bodyIndex);
  // The body's transform is placed as recorded in `rest`.
  static bool placedAsRecorded(const Rest& rest, const Transform& t);
  // The body's velocities, forces, constraints and boxes are as recorded in `rest` (with its boxes
  // in `boxes`).
  bool movesAsRecorded(const Rest& rest, const Rigidbody& body, size_t bodyIndex,
                       const std::vector<RestBox>& boxes) const;
  // Its velocities, forces and constraints alone.
  static bool drivenAsRecorded(const Rest& rest, const Rigidbody& body);
  bool stillAtRest(Rest& rest, const Rigidbody& body, size_t bodyIndex) const;
  // Moves the body through one step; `reach` grows around every box its contact checks look near.
  void moveBody(Rigidbody& body, size_t bodyIndex, float step, Rest& reach);
  void resolveContacts(Rigidbody& body, size_t bodyIndex, Vec3& velocity, Rest& reach);
  void shiftProxiesOf(size_t bodyIndex, Vec3 delta);
  void refreshProxiesOf(size_t bodyIndex);
  void findPairs();
  const Pair* findPair(uint64_t a, uint64_t b) const;
  Pair* findPair(uint64_t a, uint64_t b);
  void queueExit(Pair& pair);
  void deliverReports(uint64_t involving);
  void deliver(size_t report);
  // Lists of recipients (a report's, a pair's told ones) come from the spare ones and go back to
  // them, keeping their room: a trigger event in a steady run allocates no list of its own.
  std::vector<Recipient> spareList();
  void giveBack(std::vector<Recipient>& list);

  World& world_;
  std::vector<Collider*> colliders_;  // registered (active and enabled), by serial
  std::vector<Rigidbody*> bodies_;    // registered, by serial
  std::vector<Rest> rests_;           // by the registered bodies' restSlot_
  std::vector<uint32_t> freeRestSlots_;
  std::vector<Pair> pairs_;           // reported pairs, by (a, b)
  std::vector<Report> reports_;       // waiting or under way
  std::vector<std::vector<Recipient>> spareLists_;  // empty, with room
  int delivering_ = 0;                // depth of report deliveries under way
  // Kept from step to step: every registered collider's shape, in a slot of its own that it keeps
  // while registered (slots left by colliders that went are taken again), and the slots in the
  // order of colliders_; the still ones (on no body) by the low end of their bounds on z, and the
  // still solid and trigger boxes sorted out of that order. Scratch of one step, kept to spare the
  // allocations: the kinematic bodies' solid and trigger boxes; the dynamic bodies' boxes, all of
  // them and the triggers among them, and each dynamic body's (from bodyBoxBegin_[b] to
  // bodyBoxBegin_[b + 1] in bodyBoxes_, for the body at b in bodies_); the pairs found.
  std::vector<Proxy> proxies_;
  std::vector<uint32_t> order_;      // slots, by serial
  std::vector<uint32_t> freeSlots_;
  std::vector<Fixed> fixedOrder_;
  std::vector<uint32_t> newlyFixed_;  // boxes to put into fixedOrder_ (scratch of one step)
  bool fixedGone_ = false;     // a still box went since the last buildProxies()
  bool bodiesChanged_ = true;
  std::vector<Ref<GameObject>> bodyObjectsChanged_;  // the first few since the last step
  Sweep solids_, triggers_;
  Moving movingSolids_, movingTriggers_;
  const Moving noBoxes_;  // for looking among the still boxes alone
  std::vector<uint32_t> dynamic_;
  std::vector<uint32_t> dynamicTriggers_;
  std::vector<uint32_t> bodyBoxBegin_;
  std::vector<uint32_t> bodyBoxes_;
  // The registered bodies by object (then by serial), kept as they register.
  std::vector<std::pair<const GameObject*, Rigidbody*>> owners_;
  static bool ownerBefore(const std::pair<const GameObject*, Rigidbody*>& x,
                          const std::pair<const GameObject*, Rigidbody*>& y) {
    return x.first != y.first ? x.first < y.first : x.second->serial_ < y.second->serial_;
  }
  std::vector<Pair> found_;
  // The rest of bodies across steps: their boxes (this step's and the next's), the solid boxes whose
  // colliders went since the last step, the bounds of the solid boxes that came, went or changed
  // since then (old and new), the gravity and step of the last step.
  std::vector<RestBox> restBoxes_, nextRestBoxes_;
  std::vector<SolidBox> goneSolids_;  // solid at the last step, their colliders gone since
  std::vector<std::pair<Vec3, Vec3>> changedSolids_;
  Vec3 lastGravity_{0, 0, 0};
  float lastStep_ = 0;
  uint64_t nextColliderSerial_ = 1;
  uint64_t nextBodySerial_ = 1;
};

// The physics of the current world, for game code.
namespace Physics {

inline constexpr int kAllLayers = ~0;

Vec3 gravity();
void setGravity(Vec3 gravity);

// Probes a ray, typically straight down: Physics::Raycast(p + Vec3(0, 1, 0), Vec3(0, -1, 0), hit,
// math::kInfinity, layer) finds the ground under p on the layers of `layer`.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = math::kInfinity,
             int layerMask = kAllLayers, bool queryTriggers = false);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = math::kInfinity, int layerMask = kAllLayers,
             bool queryTriggers = false);

}  // namespace Physics
}  // namespace platform
