#pragma once
// Cameras. A Camera looks along its object's forward (+z) with its up along the object's up; the
// front end draws the scene through every enabled camera in order of `depth`. The main camera is
// the first enabled camera tagged "MainCamera".
//
// Screen points are in pixels of the screen (Screen::width() x Screen::height()), x from the left
// edge, y from the bottom edge, z the distance in front of the camera along its forward; viewport
// points are the same with x and y in 0..1.
//
// Captures: RequestCapture asks for a picture of what the camera sees. The picture is made at
// once, clear, at the asked size; the front end draws the camera into it after it draws the frame
// (FrontEndCaptures), and the picture is handed to the callback in the next frame, after Update
// (with the systems' update). Without a front end it is handed over as it was made: a clear
// picture of the asked size.

#include <functional>
#include <memory>
#include <vector>

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/maths/math.h"
#include "platform/scene/texture.h"
#include "platform/core/world.h"

namespace platform {

class Camera : public Component {
  AISLE_COMPONENT(Camera)

 public:
  float fieldOfView = 60.0f;  // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  int depth = 0;

  static Camera* main();  // the current world's main camera, or null
  static std::vector<Camera*> allCameras();  // every enabled camera, in the order they were enabled

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  // A size of 0 or less takes the camera's pixel size.
  using CaptureDone = std::function<void(std::shared_ptr<Texture2D>)>;
  void RequestCapture(int width, int height, CaptureDone done);

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(FieldVisitor& v) override;
};

struct CaptureRequest {
  Ref<Camera> camera;
  std::shared_ptr<Texture2D> picture;
  Camera::CaptureDone done;
  uint64_t frame = 0;  // the frame it was asked in
};

// Keeps the world's cameras and their capture requests.
class CameraSystem : public WorldSystem {
 public:
  explicit CameraSystem(World& world) : world_(world) {}

  Camera* main() const;
  std::vector<Camera*> cameras() const;

  // The requests not yet handed over, for the front end to draw into.
  std::vector<CaptureRequest>& FrontEndCaptures() { return captures_; }

  void onUpdate() override;

 private:
  friend class Camera;
  World& world_;
  std::vector<Ref<Camera>> cameras_;
  std::vector<CaptureRequest> captures_;
};

}  // namespace platform
