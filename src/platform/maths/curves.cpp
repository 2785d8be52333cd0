/*
 * Evaluates keyframed curves and colour gradients at a given time. Both find the pair of keys
 * around t and interpolate between them, holding the end values outside the keyed range. The
 * search relies on keys sorted by time and evaluation does not check this, so the constructor and
 * SetKeys sort, while AddKey inserts in place.
 */
#include "platform/maths/curves.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Index of the last key with time <= t among sorted keys (keys.size() > 1 and
// keys.front().time <= t < keys.back().time are the caller's business).
template <typename Key>
size_t segmentStart(const std::vector<Key>& keys, float t) {
  // The search finds the first key strictly later than t, and one step back is the last at or
  // before it. With times 0, 1, 1, 2 and t = 1 that is index 2, the later duplicate. A t before
  // the first key would wrap the subtraction.
  auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float value, const Key& key) { return value < key.time; });
  return static_cast<size_t>(after - keys.begin()) - 1;
}

// Evaluates a piecewise function of sorted keys: clamped at both ends, `between` for the
// segment that holds t. Fixed mode takes the first key at or after t.
template <typename Key, typename Value, typename Between>
Value sampleKeys(const std::vector<Key>& keys, float t, Value (*valueOf)(const Key&),
                 GradientMode mode, Between between) {
  // Reads the front key, so the list must not be empty. NaN has to leave here, since it would pass
  // both end checks and break the search's precondition.
  if (std::isnan(t) || t <= keys.front().time) return valueOf(keys.front());
  if (t >= keys.back().time) return valueOf(keys.back());
  size_t i = segmentStart(keys, t);
  const Key& left = keys[i];
  const Key& right = keys[i + 1];
  if (mode == GradientMode::Fixed) return valueOf(t == left.time ? left : right);
  float span = right.time - left.time;
  float s = span > 0.0f ? (t - left.time) / span : 0.0f;
  return between(valueOf(left), valueOf(right), s);
}

// The key's own alpha is dropped; Gradient::Evaluate sets alpha from the alpha keys.
Color rgbOf(const GradientColorKey& key) { return Color(key.color.r, key.color.g, key.color.b); }
float alphaOf(const GradientAlphaKey& key) { return key.alpha; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
  SortKeys();
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1 || std::isnan(t) || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The few keys of most curves are gone through from the first; t is before the last key.
  constexpr size_t kFewKeys = 8;
  size_t i = 0;
  if (keys.size() <= kFewKeys) {
    while (keys[i + 1].time <= t) ++i;
  } else {
    i = segmentStart(keys, t);
  }
  const Keyframe& k0 = keys[i];
  const Keyframe& k1 = keys[i + 1];
  float span = k1.time - k0.time;
  // An infinite tangent on either side makes the segment a step that holds the left value until
  // the next key; in the formula below it would give infinities or NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent) || span <= 0.0f) return k0.value;
  float s = (t - k0.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  // Cubic Hermite weights. Tangents are slopes per unit of time, so they are scaled by span to
  // match s. From value 0 at time 0 to 10 at time 2 with zero tangents, t = 0.5 gives s = 0.25,
  // h01 = 0.15625 and a result of 1.5625.
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * k0.outTangent * span + h01 * k1.value + h11 * k1.inTangent * span;
}

int AnimationCurve::AddKey(Keyframe key) {
  auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                             [](const Keyframe& k, float time) { return k.time < time; });
  // A key at an existing time replaces the first one there; otherwise insertion shifts the indices
  // of later keys, so indices returned earlier may go stale.
  if (at != keys.end() && at->time == key.time) {
    *at = key;
  } else {
    at = keys.insert(at, key);
  }
  return static_cast<int>(at - keys.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

void AnimationCurve::SortKeys() {
  // Stable, so keys sharing a time keep their given order: together they make a jump, and the last
  // of them starts the next segment.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
  // Both tangents equal the chord's slope, which reduces the cubic to a straight line: (0, 0) to
  // (2, 10) gives 5. Ends given in reverse yield the same slope and are sorted by the constructor.
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
  return AnimationCurve({Keyframe{t0, v0}, Keyframe{t1, v1}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  if (t0 == t1) return AnimationCurve({Keyframe{t0, value}});
  return AnimationCurve({Keyframe{t0, value}, Keyframe{t1, value}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
  std::stable_sort(colorKeys.begin(), colorKeys.end(),
                   [](const auto& x, const auto& y) { return x.time < y.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                   [](const auto& x, const auto& y) { return x.time < y.time; });
}

Color Gradient::Evaluate(float t) const {
  Color rgb = Color::White();
  // Colour and alpha are sampled independently, so their keys need not share times or counts. An
  // empty list falls back to white or to full opacity.
  if (!colorKeys.empty()) {
    rgb = sampleKeys(colorKeys, t, &rgbOf, mode,
                     [](Color x, Color y, float s) { return Color::LerpUnclamped(x, y, s); });
  }
  float alpha = 1.0f;
  if (!alphaKeys.empty()) {
    alpha = sampleKeys(alphaKeys, t, &alphaOf, mode,
                       [](float x, float y, float s) { return x + (y - x) * s; });
  }
  return rgb.WithAlpha(alpha);
}

}  // namespace platform
