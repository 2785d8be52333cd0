// The screens are painted where the game lays them out: a screen rectangle (origin bottom-left)
// lands at the same window pixels (origin top-left), texts at their anchors, radial fills turning
// from their origin the way they are told.
#include <gtest/gtest.h>

#include "app/front_end/font_atlas.h"
#include "app/front_end/quad_batch.h"
#include "app/front_end/quad_test_shapes.h"
#include "app/front_end/screen_painter.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/ui/ui_graphics.h"

namespace app::front_end {
namespace {

using namespace platform;
using testing::covered;

// A 1080 x 1920 screen authored at that size (canvas units are pixels). Screen rectangles:
//   Panel  240..840 x 660..1260, red          Play  390..690 x 1000..1120, green, a button
//   Label  over Play, its text in the anchor the case sets
//   Timer  440..640 x 200..400, blue, a radial fill
constexpr const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Panel", "components": [{"type": "UIRect", "sizeDelta": [600, 600]}, {"type": "Image", "color": [1, 0, 0, 1]}],
      "children": [
        {"name": "Play", "components": [
           {"type": "UIRect", "anchoredPosition": [0, 100], "sizeDelta": [300, 120]},
           {"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Button"}],
         "children": [
           {"name": "Label", "components": [
              {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Text", "text": "Play", "fontSize": 48, "color": [1, 1, 1, 1]}]}]}]},
     {"name": "Timer", "components": [
        {"type": "UIRect", "anchoredPosition": [0, -660], "sizeDelta": [200, 200]},
        {"type": "Image", "color": [0, 0, 1, 1], "fillMethod": "Radial360"}]}
   ]}
]})";

constexpr int kWidth = 1080, kHeight = 1920;

struct ScreenPainterTest : ::testing::Test {
  World world;
  FontAtlas font = [] {
    FontAtlas f;
    EXPECT_TRUE(LoadScreenFont(f));
    return f;
  }();
  QuadBatch batch{font};
  ScreenPainter painter;

  ScreenPainterTest() {
    Screen::setSize(kWidth, kHeight);
    auto error = Content::LoadSceneText(world, kScreen, "scenes/screen.json");
    EXPECT_FALSE(error) << error->text();
  }
  void paint(Vec2 shake = {0, 0}) {
    batch.Clear();
    painter.Paint(batch, world, kWidth, kHeight, shake, Toast{}, 0.0);
  }
};

TEST_F(ScreenPainterTest, ImagesLandAtTheirScreenRectanglesInWindowPixels) {
  paint();
  const auto panel = covered(batch.vertices(), 255, 0, 0);
  // Each outline carries a soft edge half a pixel either side.
  EXPECT_NEAR(panel.min.x, 240.0f - 0.5f, 0.01f);
  EXPECT_NEAR(panel.max.x, 840.0f + 0.5f, 0.01f);
  EXPECT_NEAR(panel.min.y, kHeight - 1260.0f - 0.5f, 0.01f);
  EXPECT_NEAR(panel.max.y, kHeight - 660.0f + 0.5f, 0.01f);
  EXPECT_NEAR(panel.area, 600.0f * 600.0f, 1.0f);
  const auto play = covered(batch.vertices(), 0, 255, 0);
  EXPECT_NEAR(play.centre.x, 540.0f, 0.5f);
  EXPECT_NEAR(play.min.y, kHeight - 1120.0f - 0.5f, 0.01f);
  // A vibration's shake moves the whole picture by its pixels.
  paint(Vec2(5, -3));
  const auto shaken = covered(batch.vertices(), 255, 0, 0);
  EXPECT_NEAR(shaken.min.x, 245.0f - 0.5f, 0.01f);
  EXPECT_NEAR(shaken.min.y, kHeight - 1263.0f - 0.5f, 0.01f);
}

TEST_F(ScreenPainterTest, TextsSitAtTheirAnchorsInsideTheirRectangles) {
  // The label's rectangle is Play's: 390..690 across, window rows 800..920.
  struct Case {
    TextAnchor anchor;
    int column;  // -1 left, 0 centre, 1 right
    int row;     // -1 upper, 0 middle, 1 lower
  };
  const Case cases[] = {{TextAnchor::UpperLeft, -1, -1},  {TextAnchor::MiddleCenter, 0, 0},
                        {TextAnchor::LowerRight, 1, 1},   {TextAnchor::MiddleLeft, -1, 0},
                        {TextAnchor::UpperCenter, 0, -1}, {TextAnchor::LowerLeft, -1, 1}};
  Text* label = world.Find("Canvas/Panel/Play/Label")->GetComponent<Text>();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    label->alignment = c.anchor;
    paint();
    const auto ink = testing::glyphBounds(batch.vertices(), font);
    const Vec2 centre = (ink.min + ink.max) * 0.5f;
    const float x[] = {390.0f + (ink.max.x - ink.min.x) * 0.5f, 540.0f, 690.0f - (ink.max.x - ink.min.x) * 0.5f};
    EXPECT_NEAR(centre.x, x[c.column + 1], 6.0f);
    EXPECT_GE(ink.min.x, 390.0f - 4.0f);
    EXPECT_LE(ink.max.x, 690.0f + 4.0f);
    EXPECT_GE(ink.min.y, 800.0f - 4.0f);
    EXPECT_LE(ink.max.y, 920.0f + 4.0f);
    const float rowCentre[] = {800.0f + (ink.max.y - ink.min.y) * 0.5f, 860.0f, 920.0f - (ink.max.y - ink.min.y) * 0.5f};
    EXPECT_NEAR(centre.y, rowCentre[c.row + 1], 8.0f);
  }
}

TEST_F(ScreenPainterTest, ARadialFillTurnsFromItsOriginClockwiseOrNot) {
  // The timer's disc is centred at window (540, 1620), radius 100; a quarter of it is filled.
  struct Case {
    const char* what;
    int origin;
    bool clockwise;
    Vec2 side;  // where the filled quarter lies from the centre, in window directions (y down)
  };
  const Case cases[] = {
      {"from the bottom, clockwise", 0, true, {-1, 1}},
      {"from the bottom, counter-clockwise", 0, false, {1, 1}},
      {"from the right, clockwise", 1, true, {1, 1}},
      {"from the top, clockwise", 2, true, {1, -1}},
      {"from the left, clockwise", 3, true, {-1, -1}},
      {"from the left, counter-clockwise", 3, false, {-1, 1}},
  };
  Image* timer = world.Find("Canvas/Timer")->GetComponent<Image>();
  timer->setFillAmount(0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    timer->fillOrigin = c.origin;
    timer->fillClockwise = c.clockwise;
    paint();
    const auto quarter = covered(batch.vertices(), 0, 0, 255);
    EXPECT_NEAR(quarter.area, 0.25f * math::kPi * 100.0f * 100.0f, 150.0f);
    const Vec2 offset = quarter.centre - Vec2(540.0f, 1620.0f);
    EXPECT_GT(offset.x * c.side.x, 20.0f);
    EXPECT_GT(offset.y * c.side.y, 20.0f);
  }
}

}  // namespace
}  // namespace app::front_end
