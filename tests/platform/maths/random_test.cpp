/*
 * Pins down a seeded random source that all callers share, from raw bits up to ranges and points
 * in unit shapes. Each draw moves the shared stream on, so results depend on the seed and on the
 * order of calls. The fixture reseeds before each test, which makes even the statistical checks
 * repeatable.
 */
#include "platform/maths/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace platform {
namespace {

class RandomTest : public testing::Test {
 protected:
  void SetUp() override { Random::Seed(1234); }
};

TEST_F(RandomTest, ASeedGivesTheSameDrawsOnEveryPlatform) {
  // xoshiro256** seeded through splitmix64, integers by rejection: fixed reference values, so a
  // change of generator (and of every seeded sim run) shows here.
  Random::Seed(42);
  EXPECT_EQ(Random::NextBits(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(Random::NextBits(), 0x6104d9866d113a7eull);
  // Rewinds the stream, since the two raw draws above have already moved it on.
  Random::Seed(42);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(0, 1000));
  EXPECT_EQ(draws, (std::vector<int>{742, 102, 9, 193, 476, 584, 754, 407}));

  Random::Seed(7);
  float first = Random::Range(-3.0f, 3.0f);
  Vec3 point = Random::InsideUnitSphere();
  Random::Seed(7);
  EXPECT_EQ(Random::Range(-3.0f, 3.0f), first);
  EXPECT_EQ(Random::InsideUnitSphere(), point);
}

TEST_F(RandomTest, IntegerRangesExcludeTheUpperBound) {
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(Random::Range(0, 2));
  EXPECT_EQ(seen, (std::set<int>{0, 1}));

  seen.clear();
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-3, 4));
  EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));

  EXPECT_EQ(Random::Range(5, 6), 5);
  // An empty or reversed integer range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 3), 5);
  for (int i = 0; i < 100; ++i) {
    // This span is 2^32 - 1 values, more than an int can hold.
    int wide = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
  }
}

TEST_F(RandomTest, FloatRangesIncludeBothEnds) {
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(~0ull), 1.0f);
  // 2^40 is 2^-24 of the 64-bit span, the gap between 1.0f and the float just below it.
  EXPECT_LT(Random::UnitFromBits(~0ull - (1ull << 40)), 1.0f);

  // Between two neighbouring floats every draw is one end or the other, and both come up.
  const float low = 1.0f;
  const float high = std::nextafter(1.0f, 2.0f);
  std::set<float> ends;
  for (int i = 0; i < 200; ++i) ends.insert(Random::Range(low, high));
  EXPECT_EQ(ends, (std::set<float>{low, high}));

  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = Random::Range(2.0f, 4.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 4.0f);
    // Reversed float bounds cover the same interval, unlike reversed integer bounds.
    float reversed = Random::Range(4.0f, 2.0f);
    ASSERT_GE(reversed, 2.0f);
    ASSERT_LE(reversed, 4.0f);
    float unit = Random::Value();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
    sum += unit;
  }
  // The mean of 20000 uniform draws has a standard deviation near 0.002, so 0.01 allows about
  // five.
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST_F(RandomTest, PointsInAndOnTheUnitShapes) {
  bool outsideQuarter = false;
  for (int i = 0; i < 1000; ++i) {
    Vec2 disc = Random::InsideUnitCircle();
    ASSERT_LE(math::Magnitude(disc), 1.0f);
    Vec3 ball = Random::InsideUnitSphere();
    ASSERT_LE(math::Magnitude(ball), 1.0f);
    Vec3 sphere = Random::OnUnitSphere();
    ASSERT_NEAR(math::Magnitude(sphere), 1.0f, 1e-5f);
    // Shows that both coordinates can be negative together, not only positive.
    outsideQuarter = outsideQuarter || (disc.x < 0 && disc.y < 0);
  }
  EXPECT_TRUE(outsideQuarter);
}

}  // namespace
}  // namespace platform
