/*
 * Once a frame the rig picks the live virtual camera, brings the view of each enabled virtual
 * camera up to date, and then has each enabled brain move its object and Camera to the live view,
 * cut or blended. Views must come before brains, because a brain reads the view stored by
 * UpdateView. Components add themselves to the system's lists when enabled and leave when
 * disabled.
 */
#include "platform/scene/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/camera.h"
#include "platform/core/game_object.h"

namespace platform {

AISLE_REGISTER_COMPONENT(VirtualCamera)
AISLE_REGISTER_COMPONENT(CameraOffset)
AISLE_REGISTER_COMPONENT(CameraBrain)

void LensSettings::Reflect(FieldVisitor& v) {
  v("FieldOfView", FieldOfView);
  v("NearClipPlane", NearClipPlane);
  v("FarClipPlane", FarClipPlane);
}

// ---- VirtualCamera ----------------------------------------------------------------------------

namespace {

// The share of the gap to close in deltaTime so that all but 1% is closed in dampTime.
float dampedShare(float dampTime, float deltaTime) {
  constexpr float kLogOnePercent = 4.60517019f;  // -ln(0.01)
  // Tested before the time step, so an undamped axis reaches its target even in a frame of zero
  // length.
  if (dampTime <= 0.0f) return 1.0f;
  if (deltaTime <= 0.0f) return 0.0f;
  // Exponential decay makes the result independent of how time is cut into frames. With dampTime
  // 1, a step of 0.5 closes 1 - exp(-2.303) = 0.9 of the gap; a second one leaves 0.1 * 0.1 = 1%.
  return 1.0f - std::exp(-kLogOnePercent * deltaTime / dampTime);
}

}  // namespace

CameraView VirtualCamera::UpdateView(float deltaTime) {
  Transform* own = transform();
  CameraView view;
  if (Follow) {
    Vec3 target = Follow->position() + m_FollowOffset;
    Vec3 position = target;
    if (placed_) {
      Vec3 from = own->position();
      for (int axis = 0; axis < 3; ++axis) {
        // With damping 1 and a step of 0.5 seconds, an axis at 0 with its target at 10 moves to 9.
        position[axis] = from[axis] + (target[axis] - from[axis]) * dampedShare(m_Damping[axis], deltaTime);
      }
    }
    own->setPosition(position);
  }
  // Set even without Follow, so a target assigned later is approached with damping from where the
  // object stands.
  placed_ = true;
  view.position = own->position();
  if (LookAt) {
    Vec3 toTarget = LookAt->position() - view.position;
    // A target at the camera's own position gives no direction, so the old rotation stays.
    if (math::Magnitude(toTarget) > math::kEpsilon) own->setRotation(math::LookRotation(toTarget));
  }
  view.rotation = own->rotation();
  if (const CameraOffset* offset = GetComponent<CameraOffset>(); offset && offset->isActiveAndEnabled()) {
    // Added to the view and not to the object: the object's position is the start of the next
    // frame's view, so an offset written there would pile up frame after frame.
    view.position += math::Rotate(view.rotation, offset->m_Offset);
  }
  view.lens = m_Lens;
  view_ = view;
  return view;
}

bool VirtualCamera::IsLive() const { return isActiveAndEnabled() && world().system<CameraRigSystem>().Live() == this; }

void VirtualCamera::OnEnable() {
  CameraRigSystem& rig = world().system<CameraRigSystem>();
  // The counter only rises, so a camera shown again gets the newest number and wins ties of
  // priority in Live.
  shownAt_ = rig.nextShown_++;
  // Makes the next UpdateView jump to the target instead of trailing in from where the object was
  // left.
  placed_ = false;
  rig.cameras_.emplace_back(this);
}

void VirtualCamera::OnDisable() {
  std::erase_if(world().system<CameraRigSystem>().cameras_,
                [this](const Ref<VirtualCamera>& c) { return !c || c.get() == this; });
}

void VirtualCamera::Reflect(FieldVisitor& v) {
  v("Priority", Priority);
  v("Follow", Follow);
  v("LookAt", LookAt);
  v("m_FollowOffset", m_FollowOffset);
  v("m_Damping", m_Damping);
  v("m_Lens", m_Lens);
}

void CameraOffset::Reflect(FieldVisitor& v) { v("m_Offset", m_Offset); }

// ---- CameraBrain ------------------------------------------------------------------------------

void CameraBrain::OnEnable() { world().system<CameraRigSystem>().brains_.emplace_back(this); }

void CameraBrain::OnDisable() {
  std::erase_if(world().system<CameraRigSystem>().brains_,
                [this](const Ref<CameraBrain>& b) { return !b || b.get() == this; });
  // A running blend is dropped, but live_ and the last shown view stay. If another camera is live
  // when the brain returns, it blends from that view.
  blending_ = false;
}

void CameraBrain::Reflect(FieldVisitor& v) { v("defaultBlendTime", defaultBlendTime); }

// Moves the brain one frame on. Without a live camera the object is left alone, and shown_ is kept
// so that a later camera can still blend from it.
void CameraBrain::drive(VirtualCamera* live, float deltaTime) {
  if (!live) {
    live_.reset();
    blending_ = false;
    return;
  }
  const CameraView& target = live->View();
  if (live != live_.get()) {
    live_ = live;
    // The first view a brain shows is a cut, since there is nothing to blend from.
    blending_ = hasShown_ && defaultBlendTime > 0.0f;
    // This is the view last put on screen, so a switch in the middle of a blend goes on from the
    // blended view without a jump. Elapsed time starts at 0, so the frame of the switch still
    // shows the old view.
    blendFrom_ = shown_;
    blendElapsed_ = 0.0f;
  } else if (blending_) {
    blendElapsed_ += deltaTime;
  }
  CameraView view = target;
  if (blending_) {
    float p = math::Clamp01(blendElapsed_ / defaultBlendTime);
    // Smoothstep: with a blend time of 2 and 0.5 elapsed, p is 0.25 and eased is 0.0625 * 2.5 =
    // 0.156; both ends have zero slope.
    float eased = p * p * (3.0f - 2.0f * p);
    view.position = math::LerpUnclamped(blendFrom_.position, target.position, eased);
    view.rotation = math::Slerp(blendFrom_.rotation, target.rotation, eased);
    view.lens.FieldOfView = math::Lerp(blendFrom_.lens.FieldOfView, target.lens.FieldOfView, eased);
    view.lens.NearClipPlane = math::Lerp(blendFrom_.lens.NearClipPlane, target.lens.NearClipPlane, eased);
    view.lens.FarClipPlane = math::Lerp(blendFrom_.lens.FarClipPlane, target.lens.FarClipPlane, eased);
    // At p = 1 eased is also 1, so this frame already stands on the target and later ones copy it
    // directly.
    if (p >= 1.0f) blending_ = false;
  }
  show(view);
}

void CameraBrain::show(const CameraView& view) {
  transform()->setPosition(view.position);
  transform()->setRotation(view.rotation);
  if (Camera* camera = GetComponent<Camera>()) {
    camera->fieldOfView = view.lens.FieldOfView;
    camera->nearClipPlane = view.lens.NearClipPlane;
    camera->farClipPlane = view.lens.FarClipPlane;
  }
  // Remembered as the starting view of the next blend.
  shown_ = view;
  hasShown_ = true;
}

// ---- CameraRigSystem --------------------------------------------------------------------------

VirtualCamera* CameraRigSystem::Live() const {
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& ref : cameras_) {
    VirtualCamera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // With priorities 10, 20 and 20, the later shown of the two 20s wins.
    if (!best || c->Priority > best->Priority || (c->Priority == best->Priority && c->shownAt_ > best->shownAt_)) {
      best = c;
    }
  }
  return best;
}

void CameraRigSystem::onEndOfFrame() {
  std::erase_if(cameras_, [](const Ref<VirtualCamera>& c) { return !c; });
  std::erase_if(brains_, [](const Ref<CameraBrain>& b) { return !b; });
  // Chosen once, before views are updated, so all brains get the same camera; one shown during the
  // updates can go live in the next frame at the earliest.
  VirtualCamera* live = Live();
  // Every shown virtual camera keeps its object on its view, live or not, so that one going live
  // later is already where it should be.
  const float deltaTime = world_.clock().deltaTime;
  standing_.assign(cameras_.begin(), cameras_.end());  // a view update may show or hide cameras
  for (Ref<VirtualCamera>& c : standing_) {
    // Checked again here because an earlier update in this loop may have hidden or destroyed the
    // camera.
    if (c && c->isActiveAndEnabled()) c->UpdateView(deltaTime);
  }
  // Copied for the same reason as the cameras: enabling or disabling a brain changes brains_.
  brainsNow_.assign(brains_.begin(), brains_.end());
  for (Ref<CameraBrain>& brain : brainsNow_) {
    if (brain && brain->isActiveAndEnabled()) brain->drive(live, deltaTime);
  }
}

}  // namespace platform
