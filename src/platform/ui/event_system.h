#pragma once
// The pointer: one finger (or the mouse standing in for it) on the screen, in screen pixels with
// the origin at the bottom-left corner and y up.
//
// The front end and the sim's scripted input queue pointer downs, moves and ups, and button presses
// by name, on the world's EventSystem (world.system<EventSystem>()); the queue is applied in order
// at the start of the next frame, before its fixed steps and Update, so everything of that frame
// sees it. A press always lasts at least one frame: a release queued in the frame of its press (or
// a press in the frame of a release) waits for the next frame, and so does everything queued after it.
//
// Applying a press finds the topmost graphic under the pointer that catches it (see ui_graphics.h
// for the drawing order) and sends the pointer events to the nearest object, from that graphic up
// through its parents, that has pointer handlers (active, enabled components implementing
// PointerHandler); every handler on that object gets them:
//   OnPointerDown   when the pointer goes down on it
//   OnDrag          each time the pointer moves while it is held down, wherever it is
//   OnPointerUp     when the pointer is released, wherever it is
//   OnPointerClick  after OnPointerUp, when it is released over the same object it went down on
// Game code may also poll the pointer through Input, as a phone's touch and mouse.

#include <string>
#include <string_view>
#include <vector>

#include "platform/maths/math.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_graphics.h"

namespace platform {

class Button;

struct PointerEvent {
  Vec2 position{0, 0};       // where the pointer is now
  Vec2 delta{0, 0};          // movement since the previous event of this press
  Vec2 pressPosition{0, 0};  // where it went down
  int pointerId = 0;         // the touch being followed (the one finger is touch 0)
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class EventSystem : public WorldSystem {
 public:
  explicit EventSystem(World& world) : world_(world) { queue_.reserve(kRoomForEvents); }

  // Queued; applied at the start of the next frame.
  void PointerDown(Vec2 screenPoint);
  void PointerMove(Vec2 screenPoint);
  void PointerUp(Vec2 screenPoint);
  // Clicks a button as the player would, without the pointer: the first clickable button (active,
  // enabled and interactable, in creation order) whose object has this name, or, given a path
  // "Screen/Panel/Button", whose path from its root ends with it. The button is chosen now and
  // clicked at the start of the next frame; false, with a warning naming it, when there is none.
  bool PressButton(std::string_view objectNameOrPath);
  bool hasQueuedEvents() const { return !queue_.empty(); }

  // The topmost graphic that catches the pointer at a screen point, or null; and all of them,
  // topmost first.
  Graphic* RaycastTop(Vec2 screenPoint) const;
  std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;

  // The pointer as of the current frame.
  bool pressed() const { return pressed_; }
  bool pressedThisFrame() const { return downThisFrame_; }
  bool releasedThisFrame() const { return upThisFrame_; }
  Vec2 position() const { return position_; }
  Vec2 deltaThisFrame() const { return position_ - frameStartPosition_; }
  // The object receiving the current press, or null.
  GameObject* pressTarget() const { return pressTarget_.get(); }

  void onFrameStart() override;

 private:
  enum class Kind { Down, Move, Up, Press };
  struct Queued {
    Kind kind;
    Vec2 position{0, 0};
    Ref<Button> button;  // for a press
    std::string name;    // what the press asked for
  };

  void down(Vec2 p);
  void move(Vec2 p);
  void up(Vec2 p);
  GameObject* handlerObjectAt(Vec2 p) const;
  PointerEvent event(Vec2 p) const;
  template <class Send>
  void send(GameObject* target, Send send);

  static constexpr size_t kRoomForEvents = 16;  // queued at once, so that queueing does not grow the list

  World& world_;
  std::vector<Queued> queue_;  // in order; the applied ones are taken off the front each frame
  struct Receiver {
    Ref<Component> component;
    PointerHandler* handler;  // the same component, valid while it is alive
  };
  std::vector<Receiver> handlers_;  // the receivers of the event being sent
  mutable DrawOrderBuffers drawOrder_;    // room for the raycasts' search
  bool pressed_ = false;
  bool downThisFrame_ = false;
  bool upThisFrame_ = false;
  Vec2 position_{0, 0};
  Vec2 frameStartPosition_{0, 0};
  Vec2 lastEventPosition_{0, 0};
  Vec2 pressPosition_{0, 0};
  Ref<GameObject> pressTarget_;
};

// The pointer of the current world, polled as a phone's touch and its mouse: while the finger is
// down (and in the frame it is lifted) there is one touch, and the mouse follows the finger with
// its button 0 held. Only button 0 exists.
namespace Input {
int touchCount();
Touch GetTouch(int index);  // index 0 while there is a touch; otherwise a warning and an ended touch
Vec2 mousePosition();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);  // in the frame the pointer went down
bool GetMouseButtonUp(int button);    // in the frame it was released
}  // namespace Input

}  // namespace platform
