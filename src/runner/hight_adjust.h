#pragma once
// Fits a virtual camera's offset to the screen's shape (a taller screen backs the camera off),
// and backs it off further and tilts it down on request (the groom's squad growing behind him).

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"

namespace platform {
class CameraOffset;
}

namespace game {

class HightAdjust : public platform::Component {
  AISLE_COMPONENT(HightAdjust)

 public:
  platform::Ref<platform::CameraOffset> cam;
  platform::Vec3 Offset{0, 0, 0};
  platform::Vec3 init{0, 0, 0};
  platform::Vec3 initAngle{0, 0, 0};

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  void SetpBack(float steps);

  // The backing-off along z for a screen of this width over height.
  static float ScreenCorrection(float aspect);
};

}  // namespace game
