/*
 * Drives a loaded UI screen with simulated pointer input and checks which objects hear it, which
 * buttons click and what a frame's Update sees. PointerDown, PointerMove and PointerUp only queue
 * input, which takes effect when the FrameLoop runs, so the tests queue, run a frame and then
 * look. Results come back through PointerProbe's lines in the journal, ClickCounter totals, the
 * values TouchReader keeps and the warnings in the Log. The last tests build small worlds of their
 * own for image fill, scene events and overlay labels. Screen, Log and journal are shared by the
 * tests, so they are set or cleared before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/content/content.h"
#include "platform/ui/event_system.h"
#include "platform/core/log.h"
#include "platform/ui/overlay.h"
#include "platform/core/scene_event.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_graphics.h"
#include "platform/core/world.h"

namespace platform {
namespace {

std::vector<std::string> journal;  // what the pointer probes received, in order

// Rounds to whole pixels with lround, so the journal can be compared as exact text: a delta of
// (1460, -1110) reads "1460,-1110".
std::string pointText(Vec2 p) { return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)); }

// Writes down every pointer event its object receives.
class PointerProbe : public Component, public PointerHandler {
  AISLE_COMPONENT(PointerProbe)

 public:
  void OnPointerDown(const PointerEvent& e) override { note("down", e); }
  void OnDrag(const PointerEvent& e) override { note("drag", e, " by " + pointText(e.delta)); }
  void OnPointerUp(const PointerEvent& e) override { note("up", e); }
  void OnPointerClick(const PointerEvent& e) override { note("click", e); }

 private:
  // Builds one line from the object's name, the event and its place, for example "TouchArea drag
  // at 540,1060 by 0,660". The expected journals in the tests repeat this format to the letter, so
  // a change here has to be made there too.
  void note(const char* what, const PointerEvent& e, const std::string& extra = "") {
    journal.push_back(name() + " " + what + " at " + pointText(e.position) + extra);
  }
};
AISLE_REGISTER_COMPONENT(PointerProbe)

// A touch area as the game's runner uses it: pressed between its pointer down and up, and each frame
// the pointer's movement since the last frame, read from the touch it follows (or the mouse).
class TouchReader : public Component, public PointerHandler {
  AISLE_COMPONENT(TouchReader)

 public:
  bool pressed = false;
  // Used as an index into the current touches. It keeps its value after the release; only pressed
  // tells whether a press is going on.
  int pointerId = -1;
  // Where the pointer was when movement was last measured: the place of the press at first, then
  // the place seen by the latest pressed Update.
  Vec2 old{0, 0};
  // What Update saw this frame.
  bool seenPressed = false;
  Vec2 seenDistance{0, 0};
  bool seenMouseButton = false;
  int seenTouchCount = 0;
  // Ended also stands for a frame with no touch at all, so it means something only when
  // seenTouchCount is above zero.
  TouchPhase seenPhase = TouchPhase::Ended;

  void OnPointerDown(const PointerEvent& e) override {
    pressed = true;
    pointerId = e.pointerId;
    // Measuring starts from the press itself, so the frame that applies a press without moves
    // reports a distance of (0, 0).
    old = e.position;
  }
  void OnPointerUp(const PointerEvent&) override { pressed = false; }
  void Update() override {
    seenPressed = pressed;
    seenMouseButton = Input::GetMouseButton(0);
    seenTouchCount = Input::touchCount();
    seenPhase = seenTouchCount > 0 ? Input::GetTouch(0).phase : TouchPhase::Ended;
    // A frame that applies the release reports no distance, even if the pointer was let go
    // somewhere new; old is left alone because the next press overwrites it.
    if (!pressed) {
      seenDistance = {0, 0};
      return;
    }
    // The range check comes before GetTouch because the id may be -1 or lie beyond the touches
    // there are now; the mouse position serves in both cases.
    Vec2 current = pointerId >= 0 && pointerId < Input::touchCount() ? Input::GetTouch(pointerId).position
                                                                      : Input::mousePosition();
    // The distance must be taken before old moves on, or it would come out as zero every frame.
    seenDistance = current - old;
    old = current;
  }
};
AISLE_REGISTER_COMPONENT(TouchReader)

class ClickCounter : public Component {
  AISLE_COMPONENT(ClickCounter)

 public:
  int clicks = 0;
  // Adds the call's own integer instead of one, so a total shows which calls ran: Play's call adds
  // 1 and Off's would add 100.
  void Count(int n) { clicks += n; }
};
AISLE_REGISTER_COMPONENT(ClickCounter)
AISLE_SCENE_METHOD_INT(ClickCounter, Count)

// A frame counter drawn straight onto the screen each frame.
class FrameLabel : public Component {
  AISLE_COMPONENT(FrameLabel)

 public:
  void Update() override {
    // Asks for the label anew in every Update, so it is gone from the overlay once this component
    // stops updating. On a screen 1920 high the rectangle starts at y = 1820.
    Overlay::Label({0, static_cast<float>(Screen::height()) - 100, 100, 100},
                   "frame " + std::to_string(world().clock().frameCount), 40, Color::Yellow());
  }
};
AISLE_REGISTER_COMPONENT(FrameLabel)

// A 1080 × 1920 screen authored at that size, so canvas units are screen pixels and the canvas's
// centre is (540, 960). Screen rectangles (x, y from the bottom-left corner):
//   TouchArea  the whole screen, a clear image            Decor  0..1080 × 160..360, not a target
//   Panel      240..840 × 660..1260                         Play   390..690 × 1000..1120, label over it
//   Off        390..690 × 750..870, not interactable        Ghost  440..640 × 1560..1760, image disabled
//   Hidden     90..190 × 1410..1510, inactive               Close  740..940 × 1660..1860, on a canvas
//                                                                   sorted above, though created first
constexpr const char* kScreen = R"({"objects": [
  {"name": "Counter", "components": [{"type": "ClickCounter"}]},
  {"name": "Popup", "components": [{"type": "Canvas", "sortingOrder": 5}],
   "children": [
     {"name": "Close", "components": [{"type": "UIRect", "anchoredPosition": [300, 800], "sizeDelta": [200, 200]},
                                      {"type": "Image"}, {"type": "PointerProbe"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "TouchArea", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "PointerProbe"}, {"type": "TouchReader"}]},
     {"name": "Decor", "components": [{"type": "UIRect", "anchoredPosition": [0, -700], "sizeDelta": [1080, 200]},
                                      {"type": "Image", "raycastTarget": false}]},
     {"name": "Ghost", "components": [{"type": "UIRect", "anchoredPosition": [0, 700], "sizeDelta": [200, 200]},
                                      {"type": "Image", "enabled": false}, {"type": "PointerProbe"}]},
     {"name": "Hidden", "active": false,
      "components": [{"type": "UIRect", "anchoredPosition": [-400, 500], "sizeDelta": [100, 100]},
                     {"type": "Image"}, {"type": "Button"}, {"type": "PointerProbe"}]},
     {"name": "Panel", "components": [{"type": "UIRect", "sizeDelta": [600, 600]}, {"type": "Image", "sprite": "panel"},
                                      {"type": "ClickCounter"}],
      "children": [
        {"name": "Play", "components": [
           {"type": "UIRect", "anchoredPosition": [0, 100], "sizeDelta": [300, 120]},
           {"type": "Image", "sprite": "play_button", "color": "#FF8800", "fillAmount": 2.5},
           {"type": "Button", "onClick": {"calls": [
              {"target": {"ref": "Counter:ClickCounter"}, "method": "Count", "intArgument": 1},
              {"target": {"ref": "Canvas/Panel:ClickCounter"}, "method": "Count", "intArgument": 1}]}},
           {"type": "PointerProbe"}],
         "children": [
           {"name": "Label", "components": [
              {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Text", "text": "Play", "fontSize": 48, "color": [0.2, 0.2, 0.2]}]}]},
        {"name": "Off", "components": [
           {"type": "UIRect", "anchoredPosition": [0, -150], "sizeDelta": [300, 120]}, {"type": "Image"},
           {"type": "Button", "interactable": false, "onClick": {"calls": [
              {"target": {"ref": "Counter:ClickCounter"}, "method": "Count", "intArgument": 100}]}}]}
      ]}
   ]}
]})";

struct UIEventsTest : ::testing::Test {
  World world;
  // The loop and the event system are both obtained from world, so world has to stay declared
  // above them: members are built in this order and destroyed in reverse.
  FrameLoop loop{world};
  EventSystem& events = world.system<EventSystem>();

  UIEventsTest() {
    Screen::setSize(1080, 1920);
    journal.clear();
    Log::Clear();
    // An error that tests false means the scene loaded. The message after << is evaluated only
    // when the expectation fails, so error->text() is reached only when there is an error to
    // describe.
    auto error = Content::LoadSceneText(world, kScreen, "scenes/screen.json");
    EXPECT_FALSE(error) << error->text();
  }
  ~UIEventsTest() override { journal.clear(); }

  GameObject* object(const char* path) const { return world.Find(path); }
  // Reads the top-level Counter only. Play's click also calls the counter on Panel, which this
  // total leaves out.
  int clicks() const { return object("Counter")->GetComponent<ClickCounter>()->clicks; }
  // Keeps the log's order and drops the other levels, so a test can compare the whole list of
  // warnings at once.
  std::vector<std::string> warnings() const {
    std::vector<std::string> found;
    for (const LogEntry& e : Log::Entries()) {
      if (e.level == LogLevel::Warning) found.push_back(e.text);
    }
    return found;
  }
  // A press and a release in frames of their own. With down equal to up there is no movement, so
  // the journal gets no drag between the two.
  void tap(Vec2 down, Vec2 up) {
    events.PointerDown(down);
    loop.frames(1);
    events.PointerUp(up);
    loop.frames(1);
  }
};

using Journal = std::vector<std::string>;

TEST_F(UIEventsTest, CanvasLoadsWithItsElementsAndDrawsInOrder) {
  auto* play = object("Canvas/Panel/Play")->GetComponent<Image>();
  EXPECT_EQ(play->sprite, "play_button");
  // The scene gives the colour as #FF8800, whose green byte 0x88 is 136, so the channel holds 136
  // / 255, about 0.533.
  EXPECT_FLOAT_EQ(play->color.g, 0x88 / 255.0f);
  EXPECT_FLOAT_EQ(play->fillAmount(), 1);  // authored beyond full: full
  EXPECT_TRUE(play->raycastTarget);
  // Panel is centred on (540, 960) and Play sits 100 above that, at (540, 1060). Half its 300 ×
  // 120 size taken off each way gives the corner (390, 1000).
  EXPECT_EQ(play->ScreenRect(), (Rect2D{390, 1000, 300, 120}));

  auto* label = object("Canvas/Panel/Play/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "Play");
  EXPECT_EQ(label->fontSize, 48);
  EXPECT_FLOAT_EQ(label->color.r, 0.2f);
  EXPECT_FALSE(label->raycastTarget);  // labels let presses through
  // Anchors from (0, 0) to (1, 1) with no size delta stretch the label over its whole parent.
  EXPECT_EQ(label->ScreenRect(), play->ScreenRect());

  auto* button = object("Canvas/Panel/Play")->GetComponent<Button>();
  ASSERT_EQ(button->onClick.calls.size(), 2u);
  EXPECT_EQ(button->onClick.calls[0].target.get(), object("Counter")->GetComponent<ClickCounter>());
  EXPECT_EQ(button->onClick.calls[0].method, "Count");
  EXPECT_EQ(button->onClick.calls[0].intArgument, 1);
  EXPECT_FALSE(object("Canvas/Panel/Off")->GetComponent<Button>()->interactable);

  // Back to front: the lower canvas first, parents before children; the disabled image and the
  // inactive object are not drawn.
  Journal drawn;
  for (Graphic* g : GraphicsInDrawOrder(world)) drawn.push_back(g->name() + ":" + g->TypeName());
  EXPECT_EQ(drawn, (Journal{"TouchArea:Image", "Decor:Image", "Panel:Image", "Play:Image", "Label:Text", "Off:Image",
                            "Close:Image"}));
  // The same into lists kept from one asking to the next, which hold only the latest answer.
  DrawOrderBuffers buffers;
  // Asks again with the same buffers each time, so names left over from an earlier answer would
  // show up in the list.
  auto drawnInto = [&] {
    GraphicsInDrawOrder(world, buffers);
    Journal names;
    for (Graphic* g : buffers.drawn) names.push_back(g->name() + ":" + g->TypeName());
    return names;
  };
  EXPECT_EQ(drawnInto(), drawn);
  GameObject* panel = object("Canvas/Panel");
  // Hiding the panel takes its image, Play, the label and Off along with it, so seven drawn
  // graphics become three, and showing it brings back the same seven in the same order.
  panel->SetActive(false);
  EXPECT_EQ(drawnInto(), (Journal{"TouchArea:Image", "Decor:Image", "Close:Image"}));
  panel->SetActive(true);
  EXPECT_EQ(drawnInto(), drawn);

  // A copy of the panel clicks into its own copy of the panel's counter, and the outside counter.
  GameObject* copy = Content::Instantiate(world, *object("Canvas/Panel"), object("Canvas")->transform());
  ASSERT_NE(copy, nullptr);
  auto* copiedButton = copy->transform()->Find("Play")->GetComponent<Button>();
  // Call 1 targets the counter on the panel itself, which is inside what was copied, so the copy's
  // call must lead to the copy's counter. Call 0 targets an object outside and still reaches the
  // original.
  EXPECT_EQ(copiedButton->onClick.calls[1].target.get(), copy->GetComponent<ClickCounter>());
  // Press runs the click at once, without a frame, unlike a press by name through the event
  // system.
  EXPECT_TRUE(copiedButton->Press());
  EXPECT_EQ(copy->GetComponent<ClickCounter>()->clicks, 1);
  EXPECT_EQ(object("Canvas/Panel")->GetComponent<ClickCounter>()->clicks, 0);
  EXPECT_EQ(clicks(), 1);

  // A call naming something that is not there is refused with the field's place.
  std::string bad = kScreen;
  // Replaces 22 characters: the 20 of the reference and its two quotes. The first match is in
  // Play's first call, which is why the error below has to name Play and calls[0].
  bad.replace(bad.find("\"Counter:ClickCounter\""), 22, "\"Nowhere:ClickCounter\"");
  // Loads into a world of its own, so the refused scene does not mix with the fixture's objects.
  World other;
  Log::Clear();
  auto error = Content::LoadSceneText(other, bad, "scenes/bad.json");
  ASSERT_TRUE(error);
  EXPECT_NE(error->text().find("Canvas/Panel/Play"), std::string::npos) << error->text();
  EXPECT_NE(error->text().find("Button.onClick.calls[0].target"), std::string::npos) << error->text();
}

TEST_F(UIEventsTest, APressGoesToTheTopmostGraphicThatCatchesIt) {
  struct Case {
    const char* what;
    Vec2 point;
    const char* receiver;  // the probe that gets down, up and click; "" for none
  };
  // The corner case presses exactly at Play's lower left point, which counts as inside. An empty
  // receiver over Panel or Off shows more than a miss: those graphics carry no probe, and the
  // touch area beneath them, which does, must not hear the press either.
  const Case cases[] = {
      {"on the button, through its label", {540, 1060}, "Play"},
      {"on the button's corner", {390, 1000}, "Play"},
      {"on the panel beside the button: the panel's image holds it", {300, 700}, ""},
      {"on the button that is not interactable: it still holds it", {540, 800}, ""},
      {"through a graphic that catches nothing", {540, 260}, "TouchArea"},
      {"through a disabled image", {540, 1660}, "TouchArea"},
      {"through an inactive object", {140, 1460}, "TouchArea"},
      {"a canvas sorted above beats one created later", {840, 1760}, "Close"},
      {"off the screen", {-10, -10}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal.clear();
    tap(c.point, c.point);
    std::string at = " at " + pointText(c.point);
    std::string r = c.receiver;
    // The comparison covers the whole journal, so it also fails if a second object hears the press
    // or if the click comes before the up.
    EXPECT_EQ(journal, r.empty() ? Journal{} : (Journal{r + " down" + at, r + " up" + at, r + " click" + at}));
  }
  EXPECT_EQ(events.RaycastTop({540, 1060}), object("Canvas/Panel/Play")->GetComponent<Image>());
  // RaycastAll lists what lies under the point whether or not it would win the press. The label is
  // not among them because it is no raycast target.
  EXPECT_EQ(events.RaycastAll({540, 1060}).size(), 3u);  // the button, the panel, the touch area
  // Two of the cases land on Play, the middle and the corner. A click on Off would have added 100.
  EXPECT_EQ(clicks(), 2);  // the button's two taps; the one that is not interactable never
}

TEST_F(UIEventsTest, ADragStaysWithWhatWasPressedWhereverThePointerGoes) {
  // Starts at y = 400, above Decor and below Panel, so the touch area is the one pressed.
  events.PointerDown({540, 400});
  loop.frames(1);
  events.PointerMove({540, 1060});  // over the button
  loop.frames(1);
  events.PointerMove({2000, -50});  // off the screen
  events.PointerMove({2000, -50});  // no movement, no drag
  loop.frames(1);
  // The release is away from the last move, so the pressed object first gets a drag for the rest
  // of the way, from (2000, -50) to (540, 1060), which is (-1460, 1110), and then the up.
  events.PointerUp({540, 1060});  // released over the button
  loop.frames(1);
  EXPECT_EQ(journal, (Journal{"TouchArea down at 540,400", "TouchArea drag at 540,1060 by 0,660",
                              "TouchArea drag at 2000,-50 by 1460,-1110", "TouchArea drag at 540,1060 by -1460,1110",
                              "TouchArea up at 540,1060"}));
  EXPECT_EQ(clicks(), 0);  // neither the touch area (released elsewhere) nor the button (not pressed on)
}

TEST_F(UIEventsTest, AButtonClicksOnPressAndReleaseOverIt) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // down, moves..., up
    int clicks;
  };
  // Only the two ends of the path decide: the release may be at another point of the button, and
  // leaving it in between does not cancel the click, as (600, 1050) is back inside 390..690 ×
  // 1000..1120.
  const Case cases[] = {
      {"pressed and released on it", {{540, 1060}, {545, 1070}}, 1},
      {"released off it", {{540, 1060}, {540, 300}}, 0},
      {"pressed off it", {{540, 300}, {540, 1060}}, 0},
      {"dragged off and back before the release", {{540, 1060}, {540, 300}, {600, 1050}}, 1},
      {"not interactable", {{540, 800}, {540, 800}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world and the count keeps growing, so each case looks only at its own
    // increase.
    int before = clicks();
    events.PointerDown(c.path.front());
    loop.frames(1);
    // Sends what lies between the first and last point: nothing for a path of two, one move for a
    // path of three. The moves and the release are queued for the same frame and must be applied
    // in this order.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) events.PointerMove(c.path[i]);
    events.PointerUp(c.path.back());
    loop.frames(1);
    EXPECT_EQ(clicks() - before, c.clicks);
  }
}

TEST_F(UIEventsTest, AButtonPressedByNameClicksAtTheNextFrame) {
  auto* button = object("Canvas/Panel/Play")->GetComponent<Button>();
  int heard = 0;
  int listener = button->onClick.AddListener([&] { ++heard; });

  // A button can be named by its own name, by its full path or by the end of its path.
  for (const char* name : {"Play", "Canvas/Panel/Play", "Panel/Play"}) {
    SCOPED_TRACE(name);
    int before = clicks();
    EXPECT_TRUE(events.PressButton(name));
    EXPECT_EQ(clicks(), before);  // chosen now, clicked with the next frame
    loop.frames(1);
    EXPECT_EQ(clicks(), before + 1);
  }
  EXPECT_EQ(heard, 3);  // code's listeners run with the scene's calls
  // AddListener's return value is the handle for taking that listener off again. The press after
  // this still works, but heard must stay at 3.
  button->onClick.RemoveListener(listener);
  EXPECT_TRUE(events.PressButton("Play"));
  loop.frames(1);
  EXPECT_EQ(heard, 3);
  EXPECT_TRUE(warnings().empty());

  struct Missing {
    const char* name;
    const char* warning;
  };
  // "anel/Play" is the tail of "Panel/Play" cut inside a name, so a plain comparison of text
  // endings would wrongly accept it. Hidden does have a Button, but on an inactive object.
  const Missing missing[] = {
      {"Nope", "no active button 'Nope'"},
      {"Hidden", "no active button 'Hidden'"},
      {"Lay", "no active button 'Lay'"},  // names match whole
      {"anel/Play", "no active button 'anel/Play'"},
      {"Off", "button 'Off' is not interactable or not enabled"},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.name);
    Log::Clear();
    int before = clicks();
    EXPECT_FALSE(events.PressButton(m.name));
    loop.frames(1);
    EXPECT_EQ(clicks(), before);
    // Exactly one warning for each refused press, and none added by the frame that follows.
    EXPECT_EQ(warnings(), Journal{m.warning});
  }

  // A disabled button, then one hidden after it was chosen.
  Log::Clear();
  button->setEnabled(false);
  EXPECT_FALSE(events.PressButton("Play"));
  button->setEnabled(true);
  // The press is accepted while the button can still be clicked. Hiding the panel before the frame
  // shows that the check is made again when the press is carried out, with a warning in place of a
  // click.
  EXPECT_TRUE(events.PressButton("Play"));
  object("Canvas/Panel")->SetActive(false);
  int before = clicks();
  loop.frames(1);
  EXPECT_EQ(clicks(), before);
  EXPECT_EQ(warnings(), (Journal{"button 'Play' is not interactable or not enabled",
                                 "button 'Play' was no longer clickable when its press came"}));
}

TEST_F(UIEventsTest, QueuedInputIsAppliedBeforeTheNextFramesUpdate) {
  auto* reader = object("Canvas/TouchArea")->GetComponent<TouchReader>();
  struct Frame {
    std::vector<std::pair<char, Vec2>> queued;  // 'd'own, 'm'ove, 'u'p
    bool pressed;
    Vec2 distance;
    int touches;
    TouchPhase phase;
  };
  // Frame 2 moves from (100, 100) to (130, 90), which is (30, -10). Frame 4 holds two moves that
  // Update sees as one, from (130, 90) to (160, 100), so (30, 10). The released touch still counts
  // for one frame as Ended and is gone in the next.
  const Frame frames[] = {
      {{{'d', {100, 100}}}, true, {0, 0}, 1, TouchPhase::Began},
      {{{'m', {130, 90}}}, true, {30, -10}, 1, TouchPhase::Moved},
      {{}, true, {0, 0}, 1, TouchPhase::Stationary},
      {{{'m', {140, 90}}, {'m', {160, 100}}}, true, {30, 10}, 1, TouchPhase::Moved},
      {{{'u', {170, 100}}}, false, {0, 0}, 1, TouchPhase::Ended},
      {{}, false, {0, 0}, 0, TouchPhase::Ended},
      // A tap within one frame still shows as a press for a frame, then a release.
      {{{'d', {200, 200}}, {'u', {200, 200}}}, true, {0, 0}, 1, TouchPhase::Began},
      {{}, false, {0, 0}, 1, TouchPhase::Ended},
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(++n));
    for (auto [kind, p] : f.queued) {
      if (kind == 'd') events.PointerDown(p);
      if (kind == 'm') events.PointerMove(p);
      if (kind == 'u') events.PointerUp(p);
    }
    // Checked once, before any frame has applied input: queueing alone must change neither Input
    // nor the component.
    if (n == 1) {
      EXPECT_FALSE(Input::GetMouseButton(0));  // nothing is applied before the frame
      EXPECT_FALSE(reader->pressed);
    }
    loop.frames(1);
    EXPECT_EQ(reader->seenPressed, f.pressed);
    // The simulated pointer counts as the mouse button as well as a touch, and both must agree in
    // every frame.
    EXPECT_EQ(reader->seenMouseButton, f.pressed);
    EXPECT_EQ(reader->seenDistance, f.distance);
    EXPECT_EQ(reader->seenTouchCount, f.touches);
    // With no touches the reader fills in Ended by itself, so comparing the phase would prove
    // nothing.
    if (f.touches > 0) {
      EXPECT_EQ(reader->seenPhase, f.phase);
    }
  }
  EXPECT_EQ(reader->pointerId, 0);
  // The last position stays readable after the pointer has been released.
  EXPECT_EQ(Input::mousePosition(), Vec2(200, 200));
}

TEST(ImageFill, IsStoredClampedAndCutsTheDrawnRectangle) {
  World world;
  Screen::setSize(1080, 1920);
  GameObject* bar = world.CreateObject("Bar");
  auto* image = bar->AddComponent<Image>();
  auto* rect = bar->GetComponent<UIRect>();  // added by the image
  ASSERT_NE(rect, nullptr);
  // With anchors and pivot at the lower left and no canvas above, position and size give the
  // screen rectangle directly: (100, 200) with 400 × 40.
  rect->setAnchors({0, 0}, {0, 0});
  rect->setPivot({0, 0});
  rect->setSizeDelta({400, 40});
  rect->setAnchoredPosition({100, 200});

  // NaN has to be stored as 0. Ordered comparisons with it are false, so it needs care in any
  // clamp, and the exact comparison below would fail if it came through.
  const std::pair<float, float> amounts[] = {{-0.5f, 0},   {0, 0},    {0.25f, 0.25f},
                                             {1, 1},       {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto [given, stored] : amounts) {
    image->setFillAmount(given);
    EXPECT_EQ(image->fillAmount(), stored) << given;
  }

  struct Cut {
    FillMethod method;
    int origin;
    Rect2D shown;
  };
  // A quarter of 400 is 100 and a quarter of 40 is 10. Origin 1 measures from the far edge: 100 +
  // 400 - 100 = 400 across and 200 + 40 - 10 = 230 up.
  const Cut cuts[] = {
      {FillMethod::Horizontal, 0, {100, 200, 100, 40}},
      {FillMethod::Horizontal, 1, {400, 200, 100, 40}},
      {FillMethod::Vertical, 0, {100, 200, 400, 10}},
      {FillMethod::Vertical, 1, {100, 230, 400, 10}},
      {FillMethod::Radial360, 0, {100, 200, 400, 40}},  // the front end cuts the wedge
  };
  image->setFillAmount(0.25f);
  for (const Cut& c : cuts) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    EXPECT_EQ(image->FilledScreenRect(), c.shown) << static_cast<int>(c.method) << " from " << c.origin;
  }
}

TEST(SceneEvents, SkipGoneTargetsAndWarnOfUnknownMethods) {
  World world;
  Log::Clear();
  auto* counter = world.CreateObject("Counter")->AddComponent<ClickCounter>();
  auto* gone = world.CreateObject("Gone")->AddComponent<ClickCounter>();
  SceneEvent event;
  // Three calls, one for each outcome: one that runs, one whose target is destroyed below before
  // the event is invoked, and one naming a method that was not registered.
  event.calls = {SceneCall{counter, "Count", 2, 0, ""}, SceneCall{gone, "Count", 5, 0, ""},
                 SceneCall{counter, "Explode", 0, 0, ""}};
  Journal order;
  event.AddListener([&] { order.push_back("first"); });
  event.AddListener([&] {
    order.push_back("second");
    // Adds to the listener list while Invoke is going through it. The new listener must wait for a
    // later Invoke, so order ends at "second".
    event.AddListener([&] { order.push_back("added while running"); });
  });
  world.DestroyImmediate(gone->gameObject());

  event.Invoke();
  EXPECT_EQ(counter->clicks, 2);
  EXPECT_EQ(order, (Journal{"first", "second"}));
  auto log = Log::Entries();
  // One entry in all: the call to the destroyed target is passed over in silence, and only the
  // unknown method is warned about.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].level, LogLevel::Warning);
  EXPECT_NE(log[0].text.find("Explode"), std::string::npos);

  // Also removes the listener that was added during the first Invoke, so the second one leaves
  // order at two lines while the first scene call adds another 2.
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(counter->clicks, 4);  // the scene's calls stay
  EXPECT_EQ(order.size(), 2u);
}

TEST(ImmediateOverlay, ShowsWhatTheLatestFrameDrew) {
  World world;
  Screen::setSize(1080, 1920);
  auto* label = world.CreateObject("Fps")->AddComponent<FrameLabel>();
  FrameLoop loop(world);
  // Two frames each draw a label, yet one is left: a new frame drops what the one before it drew.
  loop.frames(2);
  ASSERT_EQ(Overlay::Labels().size(), 1u);
  EXPECT_EQ(Overlay::Labels()[0].text, "frame " + std::to_string(world.clock().frameCount));
  EXPECT_EQ(Overlay::Labels()[0].rect, (Rect2D{0, 1820, 100, 100}));
  label->setEnabled(false);
  loop.frames(1);
  EXPECT_TRUE(Overlay::Labels().empty());
}

}  // namespace
}  // namespace platform
