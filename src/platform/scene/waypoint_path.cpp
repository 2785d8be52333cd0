/*
 * Measures and samples a path of straight segments, rebuilding the world points on each call so
 * that moved transforms count at once.
 */
#include "platform/scene/waypoint_path.h"

#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace platform {

AISLE_REGISTER_COMPONENT(WaypointPath)

std::vector<Vec3> WaypointPath::WorldPoints() const {
  std::vector<Vec3> world;
  if (!waypoints.empty()) {
    for (const Ref<Transform>& t : waypoints) {
      if (t) world.push_back(t->position());
    }
    // Returned even when every reference was empty; `points` serves only when `waypoints` has no
    // entries.
    return world;
  }
  world.reserve(points.size());
  for (const Vec3& p : points) world.push_back(transform()->TransformPoint(p));
  return world;
}

float WaypointPath::Length() const {
  std::vector<Vec3> world = WorldPoints();
  float length = 0.0f;
  for (size_t i = 1; i < world.size(); ++i) length += math::Distance(world[i - 1], world[i]);
  return length;
}

Vec3 WaypointPath::PointAt(float t) const {
  std::vector<Vec3> world = WorldPoints();
  if (world.empty()) return transform()->position();
  float total = 0.0f;
  for (size_t i = 1; i < world.size(); ++i) total += math::Distance(world[i - 1], world[i]);
  if (total <= 0.0f) return world.front();
  float remaining = math::Clamp01(t) * total;
  for (size_t i = 1; i < world.size(); ++i) {
    float segment = math::Distance(world[i - 1], world[i]);
    // With segments of 2 and 6 and t = 0.5, remaining is 4, then 2, which gives 2/6 along the
    // second. Zero-length segments are passed over, as they would divide by zero.
    if (remaining <= segment && segment > 0.0f) return math::Lerp(world[i - 1], world[i], remaining / segment);
    remaining -= segment;
  }
  // Rounding in the subtractions can leave remaining just above the last segment.
  return world.back();
}

void WaypointPath::UseChildren() {
  // Without this a second call would list the children twice.
  waypoints.clear();
  for (Transform* child : transform()->children()) waypoints.emplace_back(child);
}

void WaypointPath::Reflect(FieldVisitor& v) {
  v("waypoints", waypoints);
  v("points", points);
}

}  // namespace platform
