// The screens' shapes and texts as triangles: each covers what it should, with a soft edge only
// around it, and texts sit where their layout puts them.
#include <gtest/gtest.h>

#include <cmath>

#include "app/front_end/font_atlas.h"
#include "app/front_end/quad_batch.h"
#include "app/front_end/quad_test_shapes.h"
#include "platform/maths/math.h"

namespace app::front_end {
namespace {

using platform::Color;
using platform::Vec2;
using testing::covered;

constexpr float kPi = platform::math::kPi;
const Color kRed(1, 0, 0, 1);

struct QuadBatchTest : ::testing::Test {
  FontAtlas font = [] {
    FontAtlas f;
    EXPECT_TRUE(LoadScreenFont(f));
    return f;
  }();
  QuadBatch batch{font};
};

TEST_F(QuadBatchTest, RectanglesCoverTheirAreaWithTheirCornersCutByTheRounding) {
  struct Case {
    const char* what;
    float rounding;
    Corners corners;
    float cutCorners;  // how many corners lose (4 - pi) r^2 / 4
  };
  const Case cases[] = {
      {"square corners", 0, Corners::All, 0},
      {"rounded", 12, Corners::All, 4},
      {"rounded at the bottom only", 12, Corners::Bottom, 2},
  };
  const Vec2 min(100, 50), max(300, 110);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    batch.Clear();
    batch.FillRect(min, max, kRed, c.rounding, c.corners);
    const auto shape = covered(batch.vertices(), 255, 0, 0);
    const float expected = 200.0f * 60.0f - c.cutCorners * (4.0f - kPi) * c.rounding * c.rounding / 4.0f;
    EXPECT_NEAR(shape.area, expected, 200.0f * 60.0f * 0.002f);
    EXPECT_NEAR(shape.centre.x, 200.0f, 0.5f);
    // The soft edge runs half a pixel either side of the outline: opaque inside, clear outside.
    EXPECT_NEAR(shape.min.x, min.x - 0.5f, 0.01f);
    EXPECT_NEAR(shape.max.x, max.x + 0.5f, 0.01f);
    EXPECT_NEAR(shape.min.y, min.y - 0.5f, 0.01f);
    EXPECT_NEAR(shape.max.y, max.y + 0.5f, 0.01f);
    for (const QuadVertex& v : batch.vertices()) {
      EXPECT_TRUE(v.a == 255 || v.a == 0) << int(v.a);
      if (c.rounding == 0) {
        const bool inside = v.x > min.x && v.x < max.x && v.y > min.y && v.y < max.y;
        EXPECT_EQ(v.a, inside ? 255 : 0) << v.x << ", " << v.y;
      }
    }
  }
  // Rounded only at the bottom: the top is the fuller half.
  EXPECT_LT(covered(batch.vertices(), 255, 0, 0).centre.y, 80.0f);
}

TEST_F(QuadBatchTest, APieCoversItsShareOfTheDiscOnTheSideItsSweepTurnsTo) {
  struct Case {
    const char* what;
    float start, sweep;
    Vec2 side;  // the quadrant of the centre of the slice, from the disc's centre (y down)
  };
  const Case cases[] = {
      {"a quarter from the right towards the bottom", 0, kPi * 0.5f, {1, 1}},
      {"a quarter from the right towards the top", 0, -kPi * 0.5f, {1, -1}},
      {"a quarter from the bottom towards the left", kPi * 0.5f, kPi * 0.5f, {-1, 1}},
      {"three quarters from the top", -kPi * 0.5f, kPi * 1.5f, {0, 0}},
      {"the whole disc", 0, 2 * kPi, {0, 0}},
  };
  const Vec2 centre(200, 200);
  const float radius = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    batch.Clear();
    batch.FillPie(centre, radius, c.start, c.sweep, kRed);
    const auto slice = covered(batch.vertices(), 255, 0, 0);
    EXPECT_NEAR(slice.area, kPi * radius * radius * std::abs(c.sweep) / (2 * kPi), kPi * radius * radius * 0.01f);
    const Vec2 offset = slice.centre - centre;
    for (int axis = 0; axis < 2; ++axis) {
      if (c.side[axis] != 0) {
        EXPECT_GT(offset[axis] * c.side[axis], radius * 0.2f) << "axis " << axis;
      }
    }
  }
  // Three quarters from the top, turning clockwise, leave the top-left quarter empty.
  batch.Clear();
  batch.FillPie(centre, radius, -kPi * 0.5f, kPi * 1.5f, kRed);
  const auto slice = covered(batch.vertices(), 255, 0, 0);
  EXPECT_GT(slice.centre.x, centre.x);
  EXPECT_GT(slice.centre.y, centre.y);
}

TEST_F(QuadBatchTest, CirclesAndLinesCoverTheirArea) {
  batch.FillCircle(Vec2(50, 50), 20, kRed);
  const auto disc = covered(batch.vertices(), 255, 0, 0);
  EXPECT_NEAR(disc.area, kPi * 400.0f, kPi * 400.0f * 0.02f);
  EXPECT_NEAR(disc.centre.x, 50.0f, 0.1f);
  EXPECT_NEAR(disc.centre.y, 50.0f, 0.1f);
  batch.Clear();
  batch.Line(Vec2(0, 0), Vec2(30, 40), kRed, 4);
  EXPECT_NEAR(covered(batch.vertices(), 255, 0, 0).area, 50.0f * 4.0f, 50.0f * 4.0f * 0.3f);
}

// A shape filled part-way is drawn whole and cut to the filled part: the left half of a disc keeps
// half its area and lies left of the cut; after the clip is cleared shapes are whole again.
TEST_F(QuadBatchTest, AClipCutsShapesToItsRectangle) {
  batch.SetClip(Vec2(0, 0), Vec2(50, 100));
  batch.FillCircle(Vec2(50, 50), 20, kRed);
  const auto half = covered(batch.vertices(), 255, 0, 0);
  EXPECT_NEAR(half.area, kPi * 400.0f / 2, kPi * 400.0f * 0.02f);
  EXPECT_LE(half.max.x, 50.0f);
  EXPECT_LT(half.centre.x, 50.0f);
  batch.ClearClip();
  batch.Clear();
  batch.SetClip(Vec2(200, 200), Vec2(300, 300));
  batch.FillRect(Vec2(0, 0), Vec2(100, 100), kRed);  // wholly outside
  EXPECT_TRUE(batch.vertices().empty());
  batch.ClearClip();
  batch.FillRect(Vec2(0, 0), Vec2(100, 100), kRed);
  EXPECT_NEAR(covered(batch.vertices(), 255, 0, 0).area, 100.0f * 100.0f, 100.0f * 100.0f * 0.02f);
}

TEST_F(QuadBatchTest, AGradientRunsFromItsTopColourToItsBottomColour) {
  batch.FillRectGradient(Vec2(0, 0), Vec2(10, 20), Color(1, 0, 0, 1), Color(0, 0, 1, 1));
  ASSERT_EQ(batch.vertices().size(), 6u);
  for (const QuadVertex& v : batch.vertices()) {
    EXPECT_EQ(v.r, v.y == 0 ? 255 : 0);
    EXPECT_EQ(v.b, v.y == 20 ? 255 : 0);
  }
}

TEST_F(QuadBatchTest, NothingClearOrEmptyIsDrawn) {
  batch.FillRect(Vec2(0, 0), Vec2(10, 10), Color(1, 1, 1, 0));
  batch.FillRect(Vec2(10, 10), Vec2(10, 20), kRed);
  batch.FillPie(Vec2(0, 0), 10, 0, 0, kRed);
  batch.FillCircle(Vec2(0, 0), 0, kRed);
  batch.Text(Vec2(0, 0), 20, Color(1, 1, 1, 0), "Retry");
  EXPECT_TRUE(batch.vertices().empty());
}

TEST_F(QuadBatchTest, TextsAreGlyphQuadsOnTheLinesOfTheirLayout) {
  const Vec2 at(20, 100);
  const float size = 40;
  batch.Text(at, size, kRed, "Kiss Anyway");
  // One quad per glyph with ink (the space has none).
  EXPECT_EQ(batch.vertices().size(), 10u * 6u);
  const auto oneLine = testing::glyphBounds(batch.vertices(), font);
  EXPECT_GE(oneLine.min.x, at.x - 2.0f);
  EXPECT_NEAR(oneLine.max.x, at.x + font.LineWidth("Kiss Anyway", size), 4.0f);
  EXPECT_GE(oneLine.min.y, at.y);
  EXPECT_LE(oneLine.max.y, at.y + size);
  for (const QuadVertex& v : batch.vertices()) {
    EXPECT_TRUE(v.r == 255 && v.g == 0 && v.a == 255);
    EXPECT_GE(v.u, 0.0f);
    EXPECT_LE(v.u, 1.0f);
  }
  // Wrapped, the second word starts a line `size` lower, back at the left.
  batch.Clear();
  batch.Text(at, size, kRed, "Kiss Anyway", font.LineWidth("Kiss", size) + 1);
  const auto twoLines = testing::glyphBounds(batch.vertices(), font);
  EXPECT_GT(twoLines.max.y, at.y + size);
  EXPECT_LE(twoLines.max.y, at.y + 2 * size);
  EXPECT_LT(twoLines.max.x, oneLine.max.x - font.LineWidth("Kiss", size) * 0.5f);
}

}  // namespace
}  // namespace app::front_end
