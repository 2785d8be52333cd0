/*
 * Settles the waypoint list once, at Awake.
 */
#include "runner/extra_path.h"

#include "platform/core/transform.h"

namespace game {

using namespace platform;

void ExtraPath::Reflect(FieldVisitor& v) {
  v("points", points);
  v("SmoothPoints", SmoothPoints);
  v("LiveUpdate", LiveUpdate);
  v("curveDetail", curveDetail);
}

void ExtraPath::Awake() {
  // A single listed point is enough to leave all the children out.
  if (!points.empty()) return;
  for (Transform* child : transform()->children()) points.emplace_back(child);
}

AISLE_REGISTER_COMPONENT(ExtraPath)

}  // namespace game
