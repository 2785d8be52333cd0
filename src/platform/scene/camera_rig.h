#pragma once
// The camera rig: virtual cameras that take over the view when they are shown.
//
// A VirtualCamera describes a view: where it stands, where it looks and its lens. Of all active and
// enabled virtual cameras the one of the highest `Priority` is live; among equal priorities the one
// shown last. A CameraBrain on the main camera's object puts that camera where the live virtual
// camera's view is, each frame after every LateUpdate (the rig runs in the world's end-of-frame
// step, so followers that move a virtual camera in LateUpdate are seen in the same frame). With no
// live virtual camera the brain leaves its camera where it is.
//
// How a virtual camera finds its view, each frame, in this order:
//   1. Position: with `Follow`, the followed transform's world position plus `m_FollowOffset` (in
//      world axes), and the virtual camera's own object is moved there; without it, the object's
//      own world position. `m_Damping` (seconds, per world axis; 0 follows at once) lets the
//      camera lag behind a moving target: on each axis it closes all but 1% of the gap in that
//      many seconds. A camera that has just been shown starts on its target, without lag.
//   2. Rotation: with `LookAt`, looking from the position at the target (world up), and the
//      object is turned so; without it, the object's own world rotation.
//   3. A CameraOffset on the same object moves the view by its `m_Offset` in the view's own axes
//      (x right, y up, z forward: a negative z backs the camera off). The object is not moved.
//   4. The lens `m_Lens` gives the field of view and clip planes.
//
// Switching: when another virtual camera goes live the brain cuts to it at once, unless its
// `defaultBlendTime` is above 0: then it eases (smooth in and out) from the view it last showed to
// the new camera's view over that many seconds of game time.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace platform {

struct LensSettings {
  float FieldOfView = 60.0f;
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000.0f;
  void Reflect(FieldVisitor& v);
};

struct CameraView {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  LensSettings lens;
};

class VirtualCamera : public Component {
  AISLE_COMPONENT(VirtualCamera)

 public:
  int Priority = 10;
  Ref<Transform> Follow;
  Ref<Transform> LookAt;
  Vec3 m_FollowOffset{0, 0, -10};
  Vec3 m_Damping{0, 0, 0};
  LensSettings m_Lens;

  // Works out the view for a frame of deltaTime seconds (moves the object when it follows or
  // looks at a target). The rig calls it once a frame for every shown virtual camera.
  CameraView UpdateView(float deltaTime);
  // The view the last UpdateView found.
  const CameraView& View() const { return view_; }
  bool IsLive() const;

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(FieldVisitor& v) override;

 private:
  friend class CameraRigSystem;
  uint64_t shownAt_ = 0;
  bool placed_ = false;  // false until the first view after being shown
  CameraView view_;
};

// The offset extension of a virtual camera.
class CameraOffset : public Component {
  AISLE_COMPONENT(CameraOffset)

 public:
  Vec3 m_Offset{0, 0, 0};
  void Reflect(FieldVisitor& v) override;
};

class CameraBrain : public Component {
  AISLE_COMPONENT(CameraBrain)

 public:
  float defaultBlendTime = 0.0f;  // seconds; 0 cuts

  VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(FieldVisitor& v) override;

 private:
  friend class CameraRigSystem;
  void drive(VirtualCamera* live, float deltaTime);
  void show(const CameraView& view);

  Ref<VirtualCamera> live_;
  bool hasShown_ = false;
  CameraView shown_;
  CameraView blendFrom_;
  bool blending_ = false;
  float blendElapsed_ = 0.0f;
};

class CameraRigSystem : public WorldSystem {
 public:
  explicit CameraRigSystem(World& world) : world_(world) {}

  // The live virtual camera, or null.
  VirtualCamera* Live() const;

  void onEndOfFrame() override;

 private:
  friend class VirtualCamera;
  friend class CameraBrain;
  World& world_;
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  // This frame's lists, kept so that stepping allocates nothing.
  std::vector<Ref<VirtualCamera>> standing_;
  std::vector<Ref<CameraBrain>> brainsNow_;
  uint64_t nextShown_ = 1;
};

}  // namespace platform
