#pragma once
// Authored curves: AnimationCurve (keyframes with tangents, cubic Hermite between them) and
// Gradient (colour and alpha keys over [0, 1]).

#include <vector>

#include "platform/maths/color.h"

namespace platform {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key, in value per unit of time
  float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
 public:
  // Sorted by time. Code that fills `keys` directly keeps them sorted (or calls SortKeys).
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keyframes);

  // Between two keys: cubic Hermite with the left key's out-tangent and the right key's
  // in-tangent, scaled by the interval. An infinite tangent on either side holds the left
  // value until the right key (a step). Before the first key its value, after the last key
  // its value; 0 for an empty curve.
  float Evaluate(float t) const;

  // Inserts in time order; a key at exactly the same time as an existing one replaces it.
  // Returns the key's index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value);
  void SortKeys();
  int Length() const { return static_cast<int>(keys.size()); }

  // A straight line (equal tangents); a single key when the times are equal.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends (zero tangents): slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
};

struct GradientColorKey {
  Color color;  // alpha ignored: alpha comes from the alpha keys
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  using ColorKey = GradientColorKey;
  using AlphaKey = GradientAlphaKey;
  using Mode = GradientMode;

  // Each sorted by time, usually within [0, 1].
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  GradientMode mode = GradientMode::Blend;

  // Sets both key lists, sorting them by time.
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

  // Rgb from the colour keys, alpha from the alpha keys, each clamped to its first and last
  // key. Blend interpolates linearly between neighbouring keys; Fixed takes the first key at or
  // after t. No colour keys give white, no alpha keys give opaque.
  Color Evaluate(float t) const;
};

}  // namespace platform
