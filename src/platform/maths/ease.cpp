/*
 * Maps linear progress to eased progress, either by a closed formula or by sampling an authored
 * curve. The named-ease function settles both ends of the range first, so each formula runs only
 * for t strictly between 0 and 1. The in-out forms other than the sine one are built from an
 * in-ease by a shared helper. No state is kept between calls.
 */
#include "platform/maths/ease.h"

#include <cmath>

#include "platform/maths/curves.h"
#include "platform/maths/math.h"

namespace platform::Easing {
namespace {

constexpr float kPi = math::kPi;
constexpr float kBack = 1.70158f;             // how far the back eases overshoot
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot spread over the two halves

// Four parabolas with n equal to d squared, so the first climbs from 0 to 1 at t = 1/d. Each later
// arc is shifted to its own centre and starts and ends at 1: the second dips to 0.75 and at its
// edges gives n * (0.5/d)^2 + 0.75 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In-out from an in-ease: the first half speeds up, the second is its mirror image.
template <class In>
float inOut(float t, In in) {
  // The halves meet at 0.5 only when in(1) is 1. With a quadratic, t = 0.75 gives in(0.5) = 0.25
  // and so 1 - 0.125 = 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The end guards make the ends exact where a formula is not: InExpo at 0 would give 2^-10, about
  // 0.001.
  if (!(t > 0)) return 0;  // NaN included
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad: return power(t, 2);
    case Ease::OutQuad: return 1 - power(1 - t, 2);
    case Ease::InOutQuad: return inOut(t, [](float x) { return power(x, 2); });
    case Ease::InCubic: return power(t, 3);
    case Ease::OutCubic: return 1 - power(1 - t, 3);
    case Ease::InOutCubic: return inOut(t, [](float x) { return power(x, 3); });
    case Ease::InQuart: return power(t, 4);
    case Ease::OutQuart: return 1 - power(1 - t, 4);
    case Ease::InOutQuart: return inOut(t, [](float x) { return power(x, 4); });
    case Ease::InQuint: return power(t, 5);
    case Ease::OutQuint: return 1 - power(1 - t, 5);
    case Ease::InOutQuint: return inOut(t, [](float x) { return power(x, 5); });
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo: return inOut(t, [](float x) { return std::exp2(10 * x - 10); });
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: return inOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic:
      return inOut(t, [](float x) {
        return -std::exp2(10 * x - 10) * std::sin((10 * x - 11.125f) * (2 * kPi / 4.5f));
      });
    // The two weights differ by 1, so t = 1 gives 1, while values of t below about 0.63 go
    // negative.
    case Ease::InBack: return (kBack + 1) * power(t, 3) - kBack * power(t, 2);
    case Ease::OutBack: return 1 + (kBack + 1) * power(t - 1, 3) + kBack * power(t - 1, 2);
    case Ease::InOutBack:
      return inOut(t, [](float x) { return (kBackInOut + 1) * power(x, 3) - kBackInOut * power(x, 2); });
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return inOut(t, [](float x) { return 1 - outBounce(1 - x); });
  }
  return t;
}

float Evaluate(const AnimationCurve& curve, float t) {
  // The curve itself gives 0 when it has no keys, which would hold a tween at its start.
  if (curve.keys.empty()) return math::Clamp01(t);
  return curve.Evaluate(math::Clamp01(t));
}

}  // namespace platform::Easing
