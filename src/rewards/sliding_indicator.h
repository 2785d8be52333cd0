#pragma once
// The indicator that slides to and fro over a multiplier scale. Its phase `value` runs between -1
// and 1 and turns at each end; `dir` is +1 or -1 (0 stops it, and the caller does not slide it
// then); the curve maps the phase to a position across `distance`.

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/curves.h"

namespace game {

// One frame of the slide: moves the indicator and returns its position across the scale.
inline float SlideIndicator(float& value, float& dir, float speed, const platform::AnimationCurve& behavior,
                            float distance, const platform::Ref<platform::Transform>& indicator) {
  if (value <= -1) {
    dir = 1;
  } else if (value >= 1) {
    dir = -1;
  }
  value += platform::Time::deltaTime() * dir * speed;
  const float x = behavior.Evaluate(value) * distance;
  if (indicator) {
    platform::Vec3 at = indicator->localPosition();
    at.x = x;
    indicator->setLocalPosition(at);
  }
  return x;
}

}  // namespace game
