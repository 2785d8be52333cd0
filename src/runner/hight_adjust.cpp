/*
 * Fits a camera's offset to the screen and backs it off on request. Start records the resting
 * offset and angles, and SetpBack measures from these, so repeated calls replace one another and
 * don't add up.
 */
#include "runner/hight_adjust.h"

#include "platform/scene/camera_rig.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/scene/tween.h"

namespace game {

using namespace platform;

void HightAdjust::Reflect(FieldVisitor& v) {
  v("cam", cam);
  v("Offset", Offset);
  v("init", init);
  v("initAngle", initAngle);
}

// A 9:16 screen (0.5625) gives 3.75 - 5 = -1.25; from 3:4 upward the result is 0, and at 0.3 or
// below it is -3.
float HightAdjust::ScreenCorrection(float aspect) { return math::Clamp(aspect * 20.0f / 3.0f - 5.0f, -3.0f, 0.0f); }

void HightAdjust::Start() {
  cam = GetComponent<CameraOffset>();
  if (cam) init = cam->m_Offset;
  initAngle = transform()->localEulerAngles();
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  Offset = Vec3(0, 0, ScreenCorrection(aspect));
  if (cam) cam->m_Offset = init + Offset;
}

void HightAdjust::SetpBack(float steps) {
  // With s = 2 the camera ends 2 units further back and tilted 6 degrees down.
  const float s = math::Clamp(steps, 0.0f, 5.0f);
  if (cam) {
    Ref<CameraOffset> extension = cam;
    Tween::To([extension] { return extension ? extension->m_Offset : Vec3(0, 0, 0); },
              [extension](Vec3 value) {
                if (extension) extension->m_Offset = value;
              },
              init + Offset - Vec3(0, 0, s), 1)
        .SetTarget(this);
  }
  Tween::LocalRotate(transform(), initAngle + Vec3(3 * s, 0, 0), 1, RotateMode::Shortest).SetTarget(this);
}

AISLE_REGISTER_COMPONENT(HightAdjust)

}  // namespace game
