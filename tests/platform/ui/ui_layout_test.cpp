/*
 * Loads a small nested screen, changes it in many ways and checks where the layout puts its
 * innermost element. LayoutWorld owns the world, runs one frame to settle it and puts the screen
 * size back at the end, so each case starts from the same state. A test applies a change, runs a
 * frame and reads either Transforms, which the layout updates at the start of a frame, or the
 * UIRect, which answers at once. The last test runs the same steps with and without a layout in
 * every frame and compares the results bit by bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/ui/ui_graphics.h"
#include "platform/ui/ui_rect.h"

namespace platform {
namespace {

// A centred 300 × 300 panel, an inner frame stretched over it 10 units in from each edge, and a
// 10 × 10 dot pinned to the inner frame's top-right corner, on a 1080 × 1920 screen: the dot's
// pivot sits at (540 + 150 - 10, 960 + 150 - 10).
constexpr const char* kNested = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}],
   "children": [
     {"name": "Panel", "components": [{"type": "UIRect", "sizeDelta": [300, 300]}],
      "children": [
        {"name": "Inner", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [-20, -20]}],
         "children": [
           {"name": "Dot", "components": [{"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
              "pivot": [1, 1], "sizeDelta": [10, 10]}]}]}]}]}
]})";

struct LayoutWorld {
  World world;
  FrameLoop loop{world};
  LayoutWorld() {
    Screen::setSize(1080, 1920);
    EXPECT_FALSE(Content::LoadSceneText(world, kNested, "nested.json"));
    // One frame places the elements, so the cases begin with Transforms that are already up to
    // date.
    loop.frames(1);
  }
  // Some cases make the screen 2400 high, and that size is not part of the world, so without this
  // it would carry over to the next case.
  ~LayoutWorld() { Screen::setSize(1080, 1920); }
  // The object at the end of a path, found whether it is active or not (the names are unique).
  GameObject* object(std::string_view path) {
    // Only the last name of the path is used. Without a slash rfind gives npos, and npos + 1 wraps
    // to 0, so the whole text is taken as the name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (const auto& o : world.objects()) {
      if (o->name() == name) return o.get();
    }
    // No such object gives null, and rect() does not check for it, so its path must name an object
    // that exists.
    return nullptr;
  }
  UIRect* rect(std::string_view path) { return object(path)->GetComponent<UIRect>(); }
};

// The layout at the start of a frame brings the Transforms up to date: code that reads a UI
// element's world position (its screen point under a root canvas) without asking its UIRect sees
// every change made before the frame.
TEST(UILayoutTest, TransformsFollowEveryChangeAfterAFrame) {
  struct Case {
    const char* change;
    std::function<void(LayoutWorld&)> apply;
    // Equals the dot's top right corner, since its pivot is (1, 1).
    Vec2 dot;  // where the dot's Transform is after the frame
  };
  // Panel covers 390..690 × 810..1110 and Inner 400..680 × 820..1100, so the dot starts at (680,
  // 1100). With Inner's pivot at (0, 0) its 280 × 280 begins at Panel's corner (390, 810) and ends
  // at (670, 1090). A size delta of -100 leaves it 200 wide, ending at 540 + 100 = 640. A Panel
  // 500 wide ends at 790, which puts the dot at 780. On a screen 2400 high the centre rises by
  // 240.
  const Case cases[] = {
      {"nothing", [](LayoutWorld&) {}, {680, 1100}},
      {"the dot's anchors", [](LayoutWorld& w) { w.rect("Canvas/Panel/Inner/Dot")->setAnchors({0, 0}, {0, 0}); },
       {400, 820}},
      {"the parent's pivot", [](LayoutWorld& w) { w.rect("Canvas/Panel/Inner")->setPivot({0, 0}); }, {670, 1090}},
      {"the parent's size", [](LayoutWorld& w) { w.rect("Canvas/Panel/Inner")->setSizeDelta({-100, -20}); },
       {640, 1100}},
      {"the size two levels up", [](LayoutWorld& w) { w.rect("Canvas/Panel")->setSizeDelta({500, 300}); },
       {780, 1100}},
      {"the dot's anchored position", [](LayoutWorld& w) { w.rect("Canvas/Panel/Inner/Dot")->setAnchoredPosition({-5, -5}); },
       {675, 1095}},
      {"the dot's Transform moved, then the panel widened a frame later",
       [](LayoutWorld& w) {
         Transform* dot = w.world.Find("Canvas/Panel/Inner/Dot")->transform();
         dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
         // This frame lets the layout take the moved Transform as the element's new offset. The
         // widening then has to keep it: 680 - 5 + 100 = 775.
         w.loop.frames(1);
         w.rect("Canvas/Panel")->setSizeDelta({500, 300});
       },
       {775, 1095}},
      {"a new parent",
       [](LayoutWorld& w) {
         // Keeps the local values and not the world position, so the dot is pinned to Panel's own
         // corner at (690, 1110), without Inner's margin of 10.
         w.world.Find("Canvas/Panel/Inner/Dot")->transform()->SetParent(w.world.Find("Canvas/Panel")->transform(), false);
       },
       {690, 1110}},
      {"the screen size", [](LayoutWorld&) { Screen::setSize(1080, 2400); }, {680, 1340}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    LayoutWorld w;
    // Fetched before the change and read after it, so the cases also show that the Transform stays
    // the same object, even under a new parent.
    Transform* dot = w.world.Find("Canvas/Panel/Inner/Dot")->transform();
    c.apply(w);
    w.loop.frames(1);
    // Reads the Transform alone; asking the UIRect first could hide a frame that had not updated
    // it.
    Vec3 position = dot->position();
    EXPECT_NEAR(position.x, c.dot.x, 1e-3f);
    EXPECT_NEAR(position.y, c.dot.y, 1e-3f);
  }
}

// The layout passes over hidden screens; a screen shown again is where it would be had it been
// laid out all along: read at once through its UIRect, and in its Transform after a frame.
TEST(UILayoutTest, AHiddenScreenShownAgainIsWhereItWouldBeHadItBeenLaidOutAllAlong) {
  struct Case {
    const char* change;
    std::function<void(LayoutWorld&)> apply;
    Vec2 dot;  // the dot's pivot on the screen, as the cases above place it
  };
  const Case cases[] = {
      {"nothing", [](LayoutWorld&) {}, {680, 1100}},
      {"the dot's anchors", [](LayoutWorld& w) { w.rect("Canvas/Panel/Inner/Dot")->setAnchors({0, 0}, {0, 0}); },
       {400, 820}},
      {"the size two levels up", [](LayoutWorld& w) { w.rect("Canvas/Panel")->setSizeDelta({500, 300}); },
       {780, 1100}},
      {"the size two levels up, twice",
       [](LayoutWorld& w) {
         // The width of 700 passes through a whole frame while the screen is hidden. Only the
         // final 500 may show in the result.
         w.rect("Canvas/Panel")->setSizeDelta({700, 300});
         w.loop.frames(1);
         w.rect("Canvas/Panel")->setSizeDelta({500, 300});
       },
       {780, 1100}},
      {"the dot's Transform moved",
       [](LayoutWorld& w) {
         Transform* dot = w.object("Canvas/Panel/Inner/Dot")->transform();
         // Moves the Transform while nothing is laying it out. The move must still count as an
         // offset of (-5, -5) once the screen is shown.
         dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
       },
       {675, 1095}},
      {"a new parent",
       [](LayoutWorld& w) {
         w.object("Canvas/Panel/Inner/Dot")->transform()->SetParent(w.object("Canvas/Panel")->transform(), false);
       },
       {690, 1110}},
      {"the screen size", [](LayoutWorld&) { Screen::setSize(1080, 2400); }, {680, 1340}},
      {"the screen size, then back",
       [](LayoutWorld& w) {
         // The size changes and returns while the screen is hidden, so the end result must equal
         // the case in which nothing changed.
         Screen::setSize(1080, 2400);
         w.loop.frames(1);
         Screen::setSize(1080, 1920);
       },
       {680, 1100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Hides once an ancestor of the dot and once the dot itself, as the layout may pass over a
    // whole branch or a single element.
    for (const char* hidden : {"Canvas/Panel", "Canvas/Panel/Inner/Dot"}) {
      SCOPED_TRACE(hidden);
      LayoutWorld w;
      w.object(hidden)->SetActive(false);
      w.loop.frames(1);
      c.apply(w);
      // Frames run while the screen is still hidden, so the change is long past when it is shown
      // again.
      w.loop.frames(2);
      w.object(hidden)->SetActive(true);
      // Asked for before any frame has run since the object was shown, so the UIRect has to work
      // out the place by itself. The dot's pivot is its top right corner, hence max().
      const Rect2D read = w.rect("Canvas/Panel/Inner/Dot")->ScreenRect();
      EXPECT_NEAR(read.max().x, c.dot.x, 1e-3f);
      EXPECT_NEAR(read.max().y, c.dot.y, 1e-3f);
      // Only after this frame does the layout promise that the Transform agrees as well.
      w.loop.frames(1);
      const Vec3 position = w.object("Canvas/Panel/Inner/Dot")->transform()->position();
      EXPECT_NEAR(position.x, c.dot.x, 1e-3f);
      EXPECT_NEAR(position.y, c.dot.y, 1e-3f);
    }
  }
}

// A frame in which nothing the layout reads changed lays out nothing; after any
// change the next frame lays out, and every Transform and screen rectangle is
// to the bit what a layout of every frame gives (a second world, laid out every
// frame, takes the same changes).
TEST(UILayoutTest, AFrameAfterNoChangeLaysOutNothingAndAfterAChangeMatchesALayoutOfEveryFrame) {
  // Changes made a frame apart.
  using Step = std::function<void(LayoutWorld&)>;
  struct Case {
    const char* change;
    // Run in order with a frame between neighbours, so a step can rely on the layout having seen
    // the one before it.
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the dot's anchors", {[](LayoutWorld& w) {
         w.rect("Canvas/Panel/Inner/Dot")->setAnchors({0, 0}, {0, 0});
       }}},
      {"the dot's anchor max", {[](LayoutWorld& w) {
         w.rect("Canvas/Panel/Inner/Dot")->setAnchorMax({0.5f, 1});
       }}},
      {"the parent's pivot", {[](LayoutWorld& w) {
         w.rect("Canvas/Panel/Inner")->setPivot({0, 0});
       }}},
      {"the size two levels up", {[](LayoutWorld& w) {
         w.rect("Canvas/Panel")->setSizeDelta({500, 300});
       }}},
      {"the dot's anchored position", {[](LayoutWorld& w) {
         w.rect("Canvas/Panel/Inner/Dot")->setAnchoredPosition({-5, -5});
       }}},
      {"the dot's Transform moved, then the panel widened a frame later",
       {[](LayoutWorld& w) {
          Transform* dot = w.object("Canvas/Panel/Inner/Dot")->transform();
          dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
        },
        [](LayoutWorld& w) {
          w.rect("Canvas/Panel")->setSizeDelta({500, 300});
        }}},
      {"the dot's Transform moved", {[](LayoutWorld& w) {
         Transform* dot = w.object("Canvas/Panel/Inner/Dot")->transform();
         dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
       }}},
      {"the inner frame hidden, the dot moved, the frame shown, the panel widened",
       {[](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(false); },
        [](LayoutWorld& w) {
          // The dot moves while its parent is hidden, and the panel is widened only after the
          // parent is shown again. The next case swaps those two steps.
          Transform* dot = w.object("Canvas/Panel/Inner/Dot")->transform();
          dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
        },
        [](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(true); },
        [](LayoutWorld& w) { w.rect("Canvas/Panel")->setSizeDelta({500, 300}); }}},
      {"the inner frame hidden, the dot moved, the panel widened, the frame shown",
       {[](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(false); },
        [](LayoutWorld& w) {
          Transform* dot = w.object("Canvas/Panel/Inner/Dot")->transform();
          dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
        },
        [](LayoutWorld& w) { w.rect("Canvas/Panel")->setSizeDelta({500, 300}); },
        [](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(true); }}},
      {"the inner frame hidden, the dot moved, an object off the canvas hidden, the frame shown",
       {[](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(false); },
        [](LayoutWorld& w) {
          // Here the only thing between the dot's move and the showing of its parent is a change
          // of activity elsewhere in the world, which must not make the layout lose the move.
          Transform* dot = w.object("Canvas/Panel/Inner/Dot")->transform();
          dot->setLocalPosition(dot->localPosition() + Vec3(-5, -5, 0));
        },
        [](LayoutWorld& w) { w.world.CreateObject("Elsewhere")->SetActive(false); },
        [](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(true); }}},
      {"a hidden plain object on the canvas destroyed",
       {[](LayoutWorld& w) { w.world.CreateObject("Plain", w.object("Canvas")->transform())->SetActive(false); },
        [](LayoutWorld& w) { w.world.DestroyImmediate(w.object("Canvas/Plain")); }}},
      {"the inner frame moved under a new group on the canvas, then the panel widened",
       {[](LayoutWorld& w) {
          // Group has no UIRect, so Inner now hangs from a plain Transform. The later steps take
          // the group off the canvas and back on, moving the dot both while it is on the canvas
          // and while it is off.
          GameObject* group = w.world.CreateObject("Group", w.object("Canvas")->transform());
          w.object("Canvas/Panel/Inner")->transform()->SetParent(group->transform(), false);
        },
        [](LayoutWorld& w) { w.object("Canvas/Panel/Inner/Dot")->transform()->setLocalPosition({3, 3, 0}); },
        [](LayoutWorld& w) { w.object("Canvas/Group")->transform()->SetParent(nullptr, false); },
        [](LayoutWorld& w) { w.object("Canvas/Panel/Inner/Dot")->transform()->setLocalPosition({4, 4, 0}); },
        [](LayoutWorld& w) { w.object("Canvas/Group")->transform()->SetParent(w.object("Canvas")->transform(), false); },
        [](LayoutWorld& w) { w.rect("Canvas/Panel")->setSizeDelta({500, 300}); }}},
      {"the panel's Transform scaled", {[](LayoutWorld& w) {
         w.object("Canvas/Panel")->transform()->setLocalScale({2, 2, 1});
       }}},
      {"the canvas's Transform moved", {[](LayoutWorld& w) {
         // Moves the root canvas itself, whose Transform the elements below it hang from.
         w.object("Canvas")->transform()->setLocalPosition({0, 0, 0});
       }}},
      {"a new parent", {[](LayoutWorld& w) {
         w.object("Canvas/Panel/Inner/Dot")->transform()->SetParent(w.object("Canvas/Panel")->transform(), false);
       }}},
      {"a new element", {[](LayoutWorld& w) {
         GameObject* made = w.world.CreateObject("Made", w.object("Canvas/Panel/Inner")->transform());
         // The object is moved first and becomes a UI element afterwards, so its UIRect meets a
         // Transform that already holds a position.
         made->transform()->setLocalPosition({7, 7, 0});
         made->AddComponent<UIRect>()->setAnchors({0, 0}, {0, 0});
       }}},
      {"an image that brings its own rectangle", {[](LayoutWorld& w) {
         // The UIRect comes with the Image, so the layout has to notice an element that nobody
         // added by name.
         w.world.CreateObject("Made", w.object("Canvas/Panel")->transform())->AddComponent<Image>();
       }}},
      {"the inner frame's rectangle destroyed",
       {[](LayoutWorld& w) { w.world.DestroyImmediate(w.rect("Canvas/Panel/Inner")); }}},
      {"the screen size", {[](LayoutWorld&) { Screen::setSize(1080, 2400); }}},
      {"the canvas's reference resolution", {[](LayoutWorld& w) {
         // Assigned directly and not through a setter call, as are the match and scale mode in the
         // cases below, so the layout has to find the change at its next frame.
         w.object("Canvas")->GetComponent<Canvas>()->referenceResolution = {720, 1280};
       }}},
      {"the canvas's match",
       {[](LayoutWorld& w) { w.object("Canvas")->GetComponent<Canvas>()->matchWidthOrHeight = 1; }}},
      {"the canvas's scale mode", {[](LayoutWorld& w) {
         Canvas* canvas = w.object("Canvas")->GetComponent<Canvas>();
         canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
         canvas->scaleFactor = 2;
       }}},
      {"the canvas disabled a frame, the panel resized, the canvas enabled",
       {[](LayoutWorld& w) { w.object("Canvas")->GetComponent<Canvas>()->setEnabled(false); },
        [](LayoutWorld& w) {
          // Resized while the canvas is disabled; enabling it again must bring in the change that
          // was made meanwhile.
          w.rect("Canvas/Panel")->setSizeDelta({500, 300});
        },
        [](LayoutWorld& w) { w.object("Canvas")->GetComponent<Canvas>()->setEnabled(true); }}},
      {"the panel hidden a frame, resized, shown",
       {[](LayoutWorld& w) { w.object("Canvas/Panel")->SetActive(false); },
        [](LayoutWorld& w) {
          w.rect("Canvas/Panel")->setSizeDelta({500, 300});
        },
        [](LayoutWorld& w) { w.object("Canvas/Panel")->SetActive(true); }}},
      {"a disabled dot hidden a frame, its panel resized, shown",
       {[](LayoutWorld& w) {
          // The dot's UIRect stays disabled to the end, and its rectangle is still compared, as
          // the collecting loop below does not ask whether a component is enabled.
          w.rect("Canvas/Panel/Inner/Dot")->setEnabled(false);
          w.object("Canvas/Panel/Inner")->SetActive(false);
        },
        [](LayoutWorld& w) {
          w.rect("Canvas/Panel")->setSizeDelta({500, 300});
        },
        [](LayoutWorld& w) { w.object("Canvas/Panel/Inner")->SetActive(true); }}},
  };
  // Every object's world position and every element's screen rectangle, as
  // bits, after the steps and a frame. The world laid out every frame runs
  // alone: what it moves would count as a change for the other.
  const auto run = [](const Case& c, bool everyFrame) {
    LayoutWorld w;
    UILayoutSystem& layout = w.world.system<UILayoutSystem>();
    // Set after LayoutWorld's first frame, so both runs start from the same settled screen.
    layout.everyFrame = everyFrame;
    // Runs one frame and tells whether the layout's counter moved during it, which is how the test
    // sees work that was skipped.
    const auto frameLaysOut = [&] {
      const uint64_t before = layout.layouts();
      w.loop.frames(1);
      return layout.layouts() != before;
    };
    // Before any step nothing has changed, so only the run that lays out every frame may do any
    // work here.
    EXPECT_EQ(frameLaysOut(), everyFrame);
    for (size_t step = 0; step < c.steps.size(); ++step) {
      // Skipped before the first step, and the last step gets its frame from the check below, so
      // that the layout caused by it can be observed.
      if (step > 0) w.loop.frames(1);
      c.steps[step](w);
    }
    // Both runs must lay out after the last step, and one frame has to be enough: in the next one
    // the lazy run is idle again, so what the layout itself writes must not count as a change.
    EXPECT_TRUE(frameLaysOut());
    EXPECT_EQ(frameLaysOut(), everyFrame);
    std::vector<uint32_t> bits;
    // Bits are stricter than ==: 0.0 and -0.0 would differ here, though they compare equal as
    // floats.
    const auto add = [&](float f) { bits.push_back(std::bit_cast<uint32_t>(f)); };
    // All positions are collected before the first ScreenRect call, so they are what the frame
    // left behind and not something that asking a UIRect might have brought up to date.
    for (const auto& object : w.world.objects()) {
      const Vec3 p = object->transform()->position();
      add(p.x), add(p.y), add(p.z);
    }
    for (const auto& object : w.world.objects()) {
      // Hidden objects and disabled elements are included too; only objects without a UIRect are
      // passed over.
      if (const UIRect* rect = object->GetComponent<UIRect>()) {
        const Rect2D r = rect->ScreenRect();
        add(r.x), add(r.y), add(r.width), add(r.height);
      }
    }
    return bits;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // The first run has finished and destroyed its world before the second starts. Both take the
    // same steps, so their objects line up and the two lists can be compared place by place.
    const std::vector<uint32_t> full = run(c, true);
    const std::vector<uint32_t> lazy = run(c, false);
    EXPECT_EQ(lazy, full);
  }
}

}  // namespace
}  // namespace platform
