#include "platform/maths/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/maths/curves.h"

namespace platform {
namespace {

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndHoldsThereOutside) {
  for (size_t i = 0; i < std::size(EnumNames<Ease>::names); ++i) {
    Ease ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EnumNames<Ease>::names[i]));
    EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f);
    EXPECT_EQ(Easing::Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Close to the ends the value is close to them too: no jump at either end.
    EXPECT_NEAR(Easing::Evaluate(ease, 1e-6f), 0.0f, 0.01f);
    EXPECT_NEAR(Easing::Evaluate(ease, 1.0f - 1e-6f), 1.0f, 0.01f);
  }
}

TEST(Ease, NamedEasesFollowTheirCurves) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const float halfSqrt2 = std::sqrt(2.0f) / 2;
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - halfSqrt2},
      {Ease::OutSine, 0.5f, halfSqrt2},
      {Ease::InOutSine, 0.25f, (1 - halfSqrt2) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      // The back eases go about 10% the other way before (in) or past the end (out).
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.5f, 0.5f},
      // Bounces: the out-bounce first touches the end at 1 / 2.75.
      {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
      // Elastic: the out-elastic shoots a quarter past the end early on; the in-elastic mirrors it.
      {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::InElastic, 0.9f, -0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumNames<Ease>::names[static_cast<int>(c.ease)]) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, ACurveIsReadAtTheProgress) {
  AnimationCurve rise({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.2f, 0.0f, 0.0f}});
  EXPECT_NEAR(Easing::Evaluate(rise, 0.5f), rise.Evaluate(0.5f), 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(rise, 1.0f), 1.2f, 1e-6f);   // the curve's own value, past 1
  EXPECT_NEAR(Easing::Evaluate(rise, 2.0f), 1.2f, 1e-6f);   // progress held to 0..1
  EXPECT_NEAR(Easing::Evaluate(rise, -1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(AnimationCurve(), 0.4f), 0.4f, 1e-6f);  // an empty curve is linear
}

}  // namespace
}  // namespace platform
