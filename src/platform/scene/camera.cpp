/*
 * Cameras convert points between world, viewport and screen space, and register with their world's
 * CameraSystem while enabled. The world conversions go through the camera's own axes, and the
 * screen ones add a scaling by the pixel size. The system's list supplies the main camera and
 * holds capture requests until an update in a later frame hands their pictures over.
 */
#include "platform/scene/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"

namespace platform {

AISLE_REGISTER_COMPONENT(Camera)

namespace {
// Stands in for a depth near zero, which would otherwise make the perspective half height a zero
// divisor.
constexpr float kTinyDepth = 1e-6f;
}

Camera* Camera::main() { return World::Current().system<CameraSystem>().main(); }

std::vector<Camera*> Camera::allCameras() { return World::Current().system<CameraSystem>().cameras(); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Turns the point into the camera's axes, then divides by the half extents of the view at that
// depth. With orthographicSize 5 and aspect 2 the half width is 10, so local x 5 gives 0.5 + 0.5 *
// 5 / 10 = 0.75. In perspective a point behind the camera has negative half extents, so x and y
// come out mirrored and the negative z tells it apart.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 local = math::Rotate(math::Inverse(transform()->rotation()), world - transform()->position());
  float halfHeight, halfWidth;
  if (orthographic) {
    halfHeight = orthographicSize;
  } else {
    // Keeps the sign, so a point just behind the camera stays behind; the z returned is still the
    // unclamped one.
    float depthAhead = std::abs(local.z) < kTinyDepth ? std::copysign(kTinyDepth, local.z) : local.z;
    halfHeight = depthAhead * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  }
  halfWidth = halfHeight * aspect();
  return Vec3(0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z);
}

// Inverse of WorldToViewportPoint: with half width 10, viewport x 0.75 gives 0.25 * 2 * 10 = 5. In
// perspective a z of 0 yields the camera's own position whatever x and y are.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  float halfHeight = orthographic ? orthographicSize : viewport.z * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  float halfWidth = halfHeight * aspect();
  Vec3 local((viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z);
  return transform()->position() + math::Rotate(transform()->rotation(), local);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  return Vec3(screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  return Vec3(viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

void Camera::RequestCapture(int width, int height, CaptureDone done) {
  // One bad dimension replaces both, so 300 x 0 becomes the full pixel size.
  if (width <= 0 || height <= 0) {
    width = pixelWidth();
    height = pixelHeight();
  }
  CaptureRequest request;
  request.camera = this;
  request.picture = Texture2D::Create(width, height, name() + " capture");
  request.done = std::move(done);
  // onUpdate compares this stamp with the current frame to hold the request back until a later
  // one.
  request.frame = world().clock().frameCount;
  world().system<CameraSystem>().captures_.push_back(std::move(request));
}

// Appending keeps the list in enabling order, so a camera switched off and on again moves to the
// end and may lose its place as main.
void Camera::OnEnable() { world().system<CameraSystem>().cameras_.emplace_back(this); }

void Camera::OnDisable() {
  auto& cameras = world().system<CameraSystem>().cameras_;
  std::erase_if(cameras, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

void Camera::Reflect(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("backgroundColor", backgroundColor);
  v("orthographic", orthographic);
  v("orthographicSize", orthographicSize);
  v("depth", depth);
}

Camera* CameraSystem::main() const {
  for (const Ref<Camera>& c : cameras_) {
    if (c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c.get();
  }
  return nullptr;
}

std::vector<Camera*> CameraSystem::cameras() const {
  std::vector<Camera*> found;
  for (const Ref<Camera>& c : cameras_) {
    if (c && c->isActiveAndEnabled()) found.push_back(c.get());
  }
  return found;
}

// A request made in frame 10 waits while the count is 10 and is due at 11.
void CameraSystem::onUpdate() {
  const uint64_t frame = world_.clock().frameCount;
  std::vector<CaptureRequest> due;
  std::vector<CaptureRequest> waiting;
  for (CaptureRequest& request : captures_) {
    (request.frame < frame ? due : waiting).push_back(std::move(request));
  }
  // The list is settled before callbacks run, so a callback may request another capture without
  // disturbing the loop; that request waits for a later frame.
  captures_ = std::move(waiting);
  for (CaptureRequest& request : due) {
    if (!request.camera) {
      Log::Warning("a capture was dropped: its camera is gone");
      // The callback is not called for a dropped request.
      continue;
    }
    request.picture->Apply();
    if (request.done) request.done(request.picture);
  }
}

}  // namespace platform
