/*
 * Checks how AnimationCurve and Gradient turn a sorted list of keys into a value at a given time.
 * The curve tests work out the Hermite sum by hand, then cover times outside the keys, infinite
 * tangents, key insertion and the search for the right segment. The gradient tests show colour
 * keys and alpha keys being read as two independent tracks, either blended or in fixed steps.
 */
#include "platform/maths/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, HermiteUsesTheLeftOutAndRightInTangentsScaledByTheInterval) {
  // Over [0, 2]: s = 0.5 gives h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125, and the tangents are
  // multiplied by the interval 2.
  AnimationCurve curve({Keyframe{0, 0, 99, 2}, Keyframe{2, 1, 3, 99}});
  // The sum is 0.5 + 0.5 - 0.75 = 0.25. The two 99 tangents face away from the segment, so reading
  // either of them would throw the result far off.
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 0.5f * 1 + 0.125f * 2 * 2 - 0.125f * 3 * 2);
  // s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.140625f * 4 + 0.15625f - 0.046875f * 6);
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 0.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 1.0f);
}

TEST(AnimationCurve, ClampsOutsideItsKeysAndHandlesTinyCurves) {
  // The slope is (20 - 10) / (3 - 1) = 5, so time 2.5 gives 10 + 1.5 * 5 = 17.5.
  AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 20);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 15.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 17.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-5), 10.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(100), 20.0f);
  // NaN compares false with every key time, so it needs a defined answer: the first key's value.
  EXPECT_FLOAT_EQ(curve.Evaluate(std::nanf("")), 10.0f);

  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  AnimationCurve single({Keyframe{0.5f, 7}});
  EXPECT_FLOAT_EQ(single.Evaluate(-1), 7.0f);
  EXPECT_FLOAT_EQ(single.Evaluate(3), 7.0f);
  // Two keys at the same time would leave an interval of zero to divide by; the curve keeps just
  // one key.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Length(), 1);
}

TEST(AnimationCurve, EaseInOutIsFlatAtBothEndsAndConstantIsFlat) {
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 10);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 5.0f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 1.5625f);  // smoothstep: 3s^2 - 2s^3
  EXPECT_FLOAT_EQ(ease.Evaluate(0.75f), 8.4375f);
  AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
  for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(t), 3.0f);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
  // An infinite tangent on either side of a segment holds the left key's value until the right key
  // is reached. The first segment gets it from its left key's out tangent, the second from its
  // right key's in tangent.
  AnimationCurve curve({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5}, Keyframe{2, 9, -kInf, 0}});
  EXPECT_FLOAT_EQ(curve.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 9.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndReplacesAKeyAtTheSameTime) {
  AnimationCurve curve;
  // AddKey returns the index where the key ends up. The key at 0 goes in front of the one at 1, so
  // both of the first two calls return 0.
  EXPECT_EQ(curve.AddKey(1, 10), 0);
  EXPECT_EQ(curve.AddKey(0, 0), 0);
  EXPECT_EQ(curve.AddKey(2, 20), 2);
  // Same time as an existing key: the value changes from 10 to 15 and the length stays 3.
  EXPECT_EQ(curve.AddKey(Keyframe{1, 15}), 1);
  ASSERT_EQ(curve.Length(), 3);
  EXPECT_FLOAT_EQ(curve.keys[1].value, 15.0f);
  // Keys given out of order are sorted on construction.
  AnimationCurve unordered({Keyframe{1, 1}, Keyframe{0, 0}});
  EXPECT_FLOAT_EQ(unordered.keys.front().time, 0.0f);
  EXPECT_FLOAT_EQ(unordered.Evaluate(0.5f), 0.5f);
}

// Keys at 0, 1, 2, ... with values that zig-zag, each key's tangents the slopes of its two
// segments: every segment is a straight line, so a value read from the wrong segment shows.
TEST(AnimationCurve, FindsTheSegmentThatHoldsTheTimeInShortAndLongCurves) {
  for (const int count : {2, 3, 8, 9, 12}) {
    SCOPED_TRACE(count);
    // Gives 0, -3, 2, -9, 4, ... so neighbouring segments have clearly different slopes: -3, 5,
    // -11.
    const auto valueAt = [](int k) { return static_cast<float>(k % 2 == 0 ? k : -3 * k); };
    std::vector<Keyframe> keys;
    for (int k = 0; k < count; ++k) {
      // Keys are one unit apart, so the plain difference of values is already the slope. The outer
      // tangents of the end keys are left at 0, as no segment uses them.
      const float in = k > 0 ? valueAt(k) - valueAt(k - 1) : 0.0f;
      const float out = k + 1 < count ? valueAt(k + 1) - valueAt(k) : 0.0f;
      keys.push_back(Keyframe{static_cast<float>(k), valueAt(k), in, out});
    }
    const AnimationCurve curve(keys);
    for (int k = 0; k < count; ++k) {
      SCOPED_TRACE(k);
      EXPECT_FLOAT_EQ(curve.Evaluate(static_cast<float>(k)), valueAt(k));
      if (k + 1 < count) {
        // For k = 1 the segment runs from -3 to 2: the middle is -0.5 and the quarter point is -3
        // + 5 / 4 = -1.75.
        EXPECT_FLOAT_EQ(curve.Evaluate(static_cast<float>(k) + 0.5f), (valueAt(k) + valueAt(k + 1)) / 2);
        EXPECT_FLOAT_EQ(curve.Evaluate(static_cast<float>(k) + 0.25f), valueAt(k) + (valueAt(k + 1) - valueAt(k)) / 4);
      }
    }
  }
}

TEST(Gradient, BlendsColourAndAlphaSeparatelyAndClamps) {
  Gradient gradient;
  // The colour keys are given last to first, so this passes only if they are put in time order.
  // Alpha has its own keys and reaches 0 at time 0.5, halfway through the colour blend.
  gradient.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
  EXPECT_EQ(gradient.Evaluate(0.0f), Color(1, 0, 0, 1));
  EXPECT_EQ(gradient.Evaluate(0.25f), Color(0.75f, 0, 0.25f, 0.5f));
  // Past the last alpha key the alpha stays at 0 while the colour goes on blending.
  EXPECT_EQ(gradient.Evaluate(0.75f), Color(0.25f, 0, 0.75f, 0.0f));
  EXPECT_EQ(gradient.Evaluate(-1.0f), Color(1, 0, 0, 1));
  EXPECT_EQ(gradient.Evaluate(2.0f), Color(0, 0, 1, 0));
  // Colour keys give no alpha of their own.
  Gradient colourOnly;
  colourOnly.SetKeys({{Color(0, 1, 0, 0), 0.5f}}, {});
  EXPECT_EQ(colourOnly.Evaluate(0.1f), Color(0, 1, 0, 1));
  EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White());
}

TEST(Gradient, FixedModeTakesTheFirstKeyAtOrAfterT) {
  Gradient gradient;
  gradient.mode = GradientMode::Fixed;
  // Each key owns the stretch that ends at its time: 0.2 is still red, 0.21 is already green.
  // After the last key its colour is held.
  gradient.SetKeys({{Color::Red(), 0.2f}, {Color::Green(), 0.6f}, {Color::Blue(), 1.0f}}, {});
  EXPECT_EQ(gradient.Evaluate(0.0f), Color::Red());
  EXPECT_EQ(gradient.Evaluate(0.2f), Color::Red());
  EXPECT_EQ(gradient.Evaluate(0.21f), Color::Green());
  EXPECT_EQ(gradient.Evaluate(0.6f), Color::Green());
  EXPECT_EQ(gradient.Evaluate(0.9f), Color::Blue());
  EXPECT_EQ(gradient.Evaluate(1.5f), Color::Blue());
}

}  // namespace
}  // namespace platform
