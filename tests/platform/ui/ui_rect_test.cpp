#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/content/content.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// A screen authored for 1080 × 1920: a badge in the top-right corner, a bar stretched along the
// bottom, and a centred panel with a square pinned to its bottom-left corner.
constexpr const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}],
   "children": [
     {"name": "Badge", "components": [{"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-40, -40], "sizeDelta": [200, 80]}]},
     {"name": "Bar", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 0],
        "pivot": [0.5, 0], "anchoredPosition": [0, 20], "sizeDelta": [-40, 100]}]},
     {"name": "Panel", "components": [{"type": "UIRect", "sizeDelta": [300, 300]}],
      "children": [
        {"name": "Corner", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
           "pivot": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [50, 50]}]}]}
   ]}
]})";

struct UIRectTest : ::testing::Test {
  World world;
  UIRectTest() { Screen::setSize(1080, 1920); }
  ~UIRectTest() override { Screen::setSize(1080, 1920); }

  void load(const char* text = kScreen) { ASSERT_FALSE(Content::LoadSceneText(world, text, "screen.json")); }
  UIRect* rect(const char* path) {
    GameObject* object = world.Find(path);
    return object ? object->GetComponent<UIRect>() : nullptr;
  }
};

void expectRect(const Rect2D& actual, const Rect2D& expected, const std::string& what) {
  constexpr float kTolerance = 1e-2f;
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

void expectPoint(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
}

TEST_F(UIRectTest, AnchorsAndCanvasScalingPlaceElementsOnEveryScreen) {
  load();
  struct Case {
    int width, height;
    Rect2D badge, bar, corner;
  };
  constexpr float k = 2.0f / 3.0f;  // 720 / 1080
  const Case cases[] = {
      {1080, 1920, {840, 1800, 200, 80}, {20, 20, 1040, 100}, {400, 820, 50, 50}},
      // Same shape, smaller: everything scales by the width.
      {720, 1280, {840 * k, 1800 * k, 200 * k, 80 * k}, {20 * k, 20 * k, 1040 * k, 100 * k},
       {400 * k, 820 * k, 50 * k, 50 * k}},
      // Taller: the badge follows the top edge, the panel stays centred, the bar stays at the bottom.
      {1080, 2400, {840, 2280, 200, 80}, {20, 20, 1040, 100}, {400, 1060, 50, 50}},
      // Back to where it started.
      {1080, 1920, {840, 1800, 200, 80}, {20, 20, 1040, 100}, {400, 820, 50, 50}},
  };
  for (const Case& c : cases) {
    Screen::setSize(c.width, c.height);
    std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
    expectRect(rect("Canvas/Badge")->ScreenRect(), c.badge, "badge on " + where);
    expectRect(rect("Canvas/Bar")->ScreenRect(), c.bar, "bar on " + where);
    expectRect(rect("Canvas/Panel/Corner")->ScreenRect(), c.corner, "corner on " + where);
    // The anchored positions are what was authored, whatever the screen.
    expectPoint(rect("Canvas/Badge")->anchoredPosition(), {-40, -40}, "badge anchored on " + where);
  }
}

TEST_F(UIRectTest, CanvasScaleMatchesWidthHeightOrABlend) {
  load();
  auto* canvas = world.Find("Canvas")->GetComponent<Canvas>();
  struct Case {
    int width, height;
    CanvasScaleMode mode;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1440, 1920, CanvasScaleMode::ScaleWithScreenSize, 0, 1440.0f / 1080},
      {1440, 1920, CanvasScaleMode::ScaleWithScreenSize, 1, 1},
      {1440, 1920, CanvasScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(1440.0f / 1080)},
      {540, 960, CanvasScaleMode::ScaleWithScreenSize, 1, 0.5f},
      {1440, 1920, CanvasScaleMode::ConstantPixelSize, 0, 2},
  };
  canvas->scaleFactor = 2;
  for (const Case& c : cases) {
    Screen::setSize(c.width, c.height);
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->effectiveScale(), c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
    // A full-stretch element covers the screen exactly.
    EXPECT_NEAR(canvas->size().x * canvas->effectiveScale(), static_cast<float>(c.width), 1e-2f);
  }
}

TEST_F(UIRectTest, ScreenPointsAndLocalPointsConvertBothWays) {
  load();
  Screen::setSize(720, 1280);
  UIRect* panel = rect("Canvas/Panel");
  panel->transform()->setLocalScale({2, 2, 1});  // a pulse on the panel scales its children too
  UIRect* corner = rect("Canvas/Panel/Corner");

  // The corner's own rectangle runs from its pivot (0, 0) to (50, 50) in its units.
  Rect2D onScreen = corner->ScreenRect();
  expectPoint(corner->ScreenToLocalPoint(onScreen.min()), {0, 0}, "bottom-left corner");
  expectPoint(corner->ScreenToLocalPoint(onScreen.max()), {50, 50}, "top-right corner");
  EXPECT_NEAR(onScreen.width, 50 * 2 * (720.0f / 1080), 1e-2f);

  for (Vec2 p : {Vec2(0, 0), Vec2(123.5f, 456.25f), Vec2(719, 1279), Vec2(-30, 2000)}) {
    expectPoint(corner->LocalToScreenPoint(corner->ScreenToLocalPoint(p)), p, "round trip");
    corner->SetScreenPosition(p);
    expectPoint(corner->ScreenPosition(), p, "placed on a screen point");
  }

  // Under a root canvas, world positions of UI elements are their screen points.
  corner->SetScreenPosition({100, 200});
  FrameLoop(world).frames(1);
  Vec3 world3 = corner->transform()->position();
  expectPoint({world3.x, world3.y}, {100, 200}, "world position");
}

TEST_F(UIRectTest, MovingTheTransformMovesTheElementAndItStillFollowsItsAnchors) {
  load();
  UIRect* badge = rect("Canvas/Badge");
  Vec3 local = badge->transform()->localPosition();
  badge->transform()->setLocalPosition(local + Vec3(-100, 0, 0));
  expectPoint(badge->anchoredPosition(), {-140, -40}, "anchored after a move");
  expectRect(badge->ScreenRect(), {740, 1800, 200, 80}, "moved");

  Screen::setSize(1080, 2400);  // the top edge moves up; the badge goes with it
  expectRect(badge->ScreenRect(), {740, 2280, 200, 80}, "on a taller screen");

  // A parent that grows carries its anchored children along.
  UIRect* panel = rect("Canvas/Panel");
  UIRect* corner = rect("Canvas/Panel/Corner");
  panel->setSizeDelta({500, 300});
  expectRect(corner->ScreenRect(), {300, 1060, 50, 50}, "corner of the wider panel");
  panel->setSize({400, 400});
  EXPECT_EQ(panel->sizeDelta(), Vec2(400, 400));

  // Stretched anchors make the size follow the parent.
  UIRect* bar = rect("Canvas/Bar");
  EXPECT_NEAR(bar->size().x, 1040, 1e-3f);
  bar->setSize({500, 100});
  EXPECT_NEAR(bar->sizeDelta().x, 500 - 1080, 1e-3f);
}

TEST_F(UIRectTest, CopiesAndNewParentsKeepTheAnchoredPlace) {
  load();
  UIRect* corner = rect("Canvas/Panel/Corner");
  UIRect* badge = rect("Canvas/Badge");

  // A copy made under another parent sits at the same anchored place in that parent.
  GameObject* copy = Content::Instantiate(world, *corner->gameObject(), badge->transform());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<UIRect>();
  expectPoint(copied->anchoredPosition(), {10, 10}, "copy anchored");
  expectRect(copied->ScreenRect(), {850, 1810, 50, 50}, "copy in the badge");

  // Moved to a new parent keeping its screen place, it stays where it was on the screen.
  Rect2D before = corner->ScreenRect();
  corner->transform()->SetParent(badge->transform(), true);
  expectRect(corner->ScreenRect(), before, "reparented keeping its place");
}

// An element copied, and its copy made beside it, take their anchored place in the parent's
// rectangle as it is now, whatever changed in the rectangles above them since the last copy.
TEST_F(UIRectTest, NewElementsHangFromTheParentsRectangleAsItIsNow) {
  load();
  GameObject* canvasObject = world.Find("Canvas");
  Canvas* canvas = canvasObject->GetComponent<Canvas>();
  GameObject* panel = world.Find("Canvas/Panel");
  GameObject* corner = world.Find("Canvas/Panel/Corner");
  // Corner's anchors and pivot are at its parent's bottom-left corner, 10 units in.
  const auto expected = [&] {
    const UIRect* own = panel->GetComponent<UIRect>();
    return own ? Vec2(10, 10) - own->pivot() * own->size() : Vec2(10, 10);
  };
  const auto local = [](const GameObject* object) {
    const Vec3 position = object->transform()->localPosition();
    return Vec2(position.x, position.y);
  };
  const auto copyIntoPanel = [&] { return local(Content::Instantiate(world, *corner, panel->transform())); };
  EXPECT_EQ(copyIntoPanel(), Vec2(-140, -140));

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the panel resized", [&] { panel->GetComponent<UIRect>()->setSizeDelta({500, 400}); }},
      {"the panel stretched", [&] { panel->GetComponent<UIRect>()->setAnchors({0, 0}, {1, 1}); }},
      {"another screen", [] { Screen::setSize(1080, 1080); }},
      {"the canvas matching the height", [&] { canvas->matchWidthOrHeight = 1; }},
      {"the panel taken out of the canvas", [&] { panel->transform()->SetParent(nullptr, false); }},
      {"the panel put back", [&] { panel->transform()->SetParent(canvasObject->transform(), false); }},
      {"the panel made a canvas", [&] { panel->AddComponent<Canvas>(); }},
      {"the panel's canvas gone", [&] { world.DestroyImmediate(panel->GetComponent<Canvas>()); }},
      {"the panel's rectangle gone", [&] { world.DestroyImmediate(panel->GetComponent<UIRect>()); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    EXPECT_EQ(copyIntoPanel(), expected());
    EXPECT_EQ(local(corner), expected());
  }
}

TEST_F(UIRectTest, ElementsOutsideACanvasUseScreenPixels) {
  GameObject* loose = world.CreateObject("Loose");
  auto* r = loose->AddComponent<UIRect>();
  r->setAnchors({1, 0}, {1, 0});
  r->setPivot({1, 0});
  r->setSizeDelta({100, 50});
  r->setAnchoredPosition({-10, 10});
  expectRect(r->ScreenRect(), {970, 10, 100, 50}, "loose element");
  EXPECT_EQ(r->canvas(), nullptr);
}

}  // namespace
}  // namespace platform
