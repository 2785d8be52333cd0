#pragma once
// A path: a list of waypoints that a mover walks through in order. The waypoints are transforms
// (`waypoints`, read where they stand each time) or, when there are none, fixed points in the path
// object's own space (`points`, carried along when the path object moves). WorldPoints gives them
// in world coordinates; destroyed waypoint transforms are left out.

#include <vector>

#include "platform/core/component.h"
#include "platform/maths/math.h"
#include "platform/core/transform.h"

namespace platform {

class WaypointPath : public Component {
  AISLE_COMPONENT(WaypointPath)

 public:
  std::vector<Ref<Transform>> waypoints;
  std::vector<Vec3> points;

  std::vector<Vec3> WorldPoints() const;
  int Count() const { return static_cast<int>(WorldPoints().size()); }
  // The length of the straight segments from the first point to the last.
  float Length() const;
  // The point a fraction t (clamped to 0..1) of the length along the path; the first point for a
  // path of one point, the path object's position for an empty one.
  Vec3 PointAt(float t) const;

  // Fills `waypoints` with the path object's children in order (an authoring aid).
  void UseChildren();

  void Reflect(FieldVisitor& v) override;
};

}  // namespace platform
