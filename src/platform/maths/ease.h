#pragma once
// Easing: how a tween's progress through time (0 at its start, 1 at its end) becomes progress
// through its values. Named eases end exactly at 0 and 1; the back and elastic eases overshoot on
// the way. An authored AnimationCurve can serve as an ease too.

#include "platform/maths/enum_names.h"

namespace platform {

class AnimationCurve;

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// What tweens use when no ease is set: a quick start and a gentle arrival, which reads well for
// the pops, moves and turns of the game.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace Easing {

// The eased progress at t; t is clamped to [0, 1], and every ease gives exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

// The curve's value at t, with t clamped to [0, 1]. The value is whatever the curve holds there,
// so a curve may overshoot or end away from 1 (a pulse that rises and falls back ends at its
// start). An empty curve eases linearly.
float Evaluate(const AnimationCurve& curve, float t);

}  // namespace Easing
}  // namespace platform

AISLE_ENUM_NAMES(platform::Ease, "Linear",
                 "InSine", "OutSine", "InOutSine",
                 "InQuad", "OutQuad", "InOutQuad",
                 "InCubic", "OutCubic", "InOutCubic",
                 "InQuart", "OutQuart", "InOutQuart",
                 "InQuint", "OutQuint", "InOutQuint",
                 "InExpo", "OutExpo", "InOutExpo",
                 "InCirc", "OutCirc", "InOutCirc",
                 "InElastic", "OutElastic", "InOutElastic",
                 "InBack", "OutBack", "InOutBack",
                 "InBounce", "OutBounce", "InOutBounce")
