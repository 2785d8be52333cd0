#pragma once
// A side path: the waypoints a pickup can make the player walk. When no points are listed, the
// path object's children are taken in order.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"

namespace platform {
class Transform;
}

namespace game {

class ExtraPath : public platform::Component {
  AISLE_COMPONENT(ExtraPath)

 public:
  std::vector<platform::Ref<platform::Transform>> points;
  // A smoothed preview of the path for level tools; the walk uses `points`.
  std::vector<platform::Vec3> SmoothPoints;
  bool LiveUpdate = false;
  float curveDetail = 0.2f;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
};

}  // namespace game
