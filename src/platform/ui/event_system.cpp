/*
 * Turns queued pointer input and named button presses into handler calls, and answers the polled
 * Input functions from the same state. Callers only append to the queue; onFrameStart takes
 * entries off its front and passes them to down, move, up or the button's Press. A press picks its
 * receiving object by raycast, and later drags and the release go to that object wherever the
 * pointer is. The flags and start position behind the polled values are reset at the start of each
 * frame and hold until the next.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <string>

#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui_graphics.h"

namespace platform {
namespace {

// Whether a type handles the pointer is answered once per type, not by a cast of every component.
bool isHandler(const Component& c) { return c.alive() && c.isActiveAndEnabled() && c.is<PointerHandler>(); }

bool hasHandlers(const GameObject& object) {
  return std::any_of(object.components().begin(), object.components().end(),
                     [](const auto& c) { return isHandler(*c); });
}

}  // namespace

void EventSystem::PointerDown(Vec2 screenPoint) { queue_.push_back({Kind::Down, screenPoint, nullptr, {}}); }
void EventSystem::PointerMove(Vec2 screenPoint) { queue_.push_back({Kind::Move, screenPoint, nullptr, {}}); }
void EventSystem::PointerUp(Vec2 screenPoint) { queue_.push_back({Kind::Up, screenPoint, nullptr, {}}); }

bool EventSystem::PressButton(std::string_view objectNameOrPath) {
  std::string problem;
  Button* button = FindClickableButton(world_, objectNameOrPath, &problem);
  if (!button) {
    Log::Warning(problem);
    return false;
  }
  // The name is stored beside the Ref because the button may be gone when the press is applied,
  // and the warning still has to name it.
  queue_.push_back({Kind::Press, {0, 0}, Ref<Button>(button), std::string(objectNameOrPath)});
  return true;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) const {
  std::vector<Graphic*> hits;
  GraphicsInDrawOrder(world_, drawOrder_);
  for (Graphic* graphic : drawOrder_.drawn) {
    if (graphic->Raycast(screenPoint)) hits.push_back(graphic);
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

// The last one drawn that is hit: the same as the first of RaycastAll, without a list of hits.
Graphic* EventSystem::RaycastTop(Vec2 screenPoint) const {
  GraphicsInDrawOrder(world_, drawOrder_);
  for (auto it = drawOrder_.drawn.rbegin(); it != drawOrder_.drawn.rend(); ++it) {
    if ((*it)->Raycast(screenPoint)) return *it;
  }
  return nullptr;
}

void EventSystem::onFrameStart() {
  downThisFrame_ = false;
  upThisFrame_ = false;
  frameStartPosition_ = position_;
  // Only what was queued before this frame; a handler queueing more waits for the next one.
  size_t taken = 0;
  for (const size_t queued = queue_.size(); taken < queued; ++taken) {
    const Kind kind = queue_[taken].kind;
    // A Down while pressed or an Up while released is applied as a move, so it need not wait.
    // Down, Up, Down queued together take three frames: each one after the first stops the loop
    // until the next frame.
    bool changesPress = (kind == Kind::Down && !pressed_) || (kind == Kind::Up && pressed_);
    if (changesPress && (downThisFrame_ || upThisFrame_)) break;
    // Moved out before it is applied: a handler may queue more input, and the vector growing would
    // invalidate a reference to the entry.
    Queued next = std::move(queue_[taken]);
    switch (next.kind) {
      case Kind::Down:
        pressed_ ? move(next.position) : down(next.position);
        break;
      case Kind::Move:
        move(next.position);
        break;
      case Kind::Up:
        pressed_ ? up(next.position) : move(next.position);
        break;
      case Kind::Press:
        // Something applied before it in this frame may have hidden the button.
        if (!next.button || !next.button->Press()) {
          Log::Warning("button '" + next.name + "' was no longer clickable when its press came");
        }
        break;
    }
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

PointerEvent EventSystem::event(Vec2 p) const {
  PointerEvent e;
  e.position = p;
  e.pressPosition = pressPosition_;
  e.pointerId = 0;
  return e;
}

// Only the topmost graphic is asked. When neither it nor a parent has a handler the result is
// null, and graphics below it are not tried.
GameObject* EventSystem::handlerObjectAt(Vec2 p) const {
  Graphic* hit = RaycastTop(p);
  if (!hit) return nullptr;
  for (Transform* t = hit->transform(); t; t = t->parent()) {
    if (hasHandlers(*t->gameObject())) return t->gameObject();
  }
  return nullptr;
}

template <class Send>
void EventSystem::send(GameObject* target, Send deliver) {
  if (!target) return;
  // Handlers may deactivate or destroy anything, their own object included. They only queue
  // pointer input, so no send happens inside another and one list serves them all.
  handlers_.clear();
  for (const auto& c : target->components()) {
    if (isHandler(*c)) handlers_.push_back({Ref<Component>(c.get()), c->as<PointerHandler>()});
  }
  // Each receiver is checked again just before its call, since an earlier handler may have
  // disabled or destroyed it.
  for (const Receiver& receiver : handlers_) {
    Component* c = receiver.component.get();
    if (c && c->isActiveAndEnabled()) deliver(*receiver.handler);
  }
}

void EventSystem::down(Vec2 p) {
  pressed_ = true;
  downThisFrame_ = true;
  position_ = p;
  lastEventPosition_ = p;
  // Must be set before event(p), which copies it into the event.
  pressPosition_ = p;
  pressTarget_ = handlerObjectAt(p);
  PointerEvent e = event(p);
  send(pressTarget_.get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::move(Vec2 p) {
  PointerEvent e = event(p);
  e.delta = p - lastEventPosition_;
  position_ = p;
  lastEventPosition_ = p;
  // The position is kept up to date without a press too, but a drag needs a held pointer and real
  // movement: (10, 10) to (14, 10) sends delta (4, 0), and a repeat of (14, 10) sends nothing.
  if (!pressed_ || e.delta == Vec2(0, 0)) return;
  send(pressTarget_.get(), [&](PointerHandler& h) { h.OnDrag(e); });
}

void EventSystem::up(Vec2 p) {
  // A release at a new point sends its drag first, while the press still counts as held, so
  // handlers get the last movement before OnPointerUp.
  if (p != lastEventPosition_) move(p);
  pressed_ = false;
  upThisFrame_ = true;
  // The member is cleared before the handlers run; this local Ref keeps the target for both sends
  // and turns null if OnPointerUp destroys the object.
  Ref<GameObject> target = pressTarget_;
  pressTarget_.reset();
  PointerEvent e = event(p);
  send(target.get(), [&](PointerHandler& h) { h.OnPointerUp(e); });
  // The raycast runs after OnPointerUp, so an object hidden or covered by that handler gets no
  // click.
  if (target && handlerObjectAt(p) == target.get()) {
    send(target.get(), [&](PointerHandler& h) { h.OnPointerClick(e); });
  }
}

namespace Input {
namespace {
EventSystem& pointer() { return World::Current().system<EventSystem>(); }
}  // namespace

int touchCount() {
  const EventSystem& es = pointer();
  // The frame of the release still counts as a touch, so that polling code can see the Ended
  // phase.
  return es.pressed() || es.releasedThisFrame() ? 1 : 0;
}

Touch GetTouch(int index) {
  const EventSystem& es = pointer();
  Touch touch;
  touch.position = es.position();
  if (index != 0 || touchCount() == 0) {
    Log::Warning("Input::GetTouch(" + std::to_string(index) + "): no such touch");
    touch.phase = TouchPhase::Ended;
    return touch;
  }
  // Delta stays zero in the first frame, because it would include the jump from the last touch: a
  // release at (100, 50) and a press at (400, 50) would read as (300, 0).
  if (es.pressedThisFrame()) {
    touch.phase = TouchPhase::Began;
  } else {
    touch.deltaPosition = es.deltaThisFrame();
    // Tested before movement, so a finger that moves and lifts in one frame reports Ended, with
    // its delta.
    if (es.releasedThisFrame()) {
      touch.phase = TouchPhase::Ended;
    } else if (touch.deltaPosition != Vec2(0, 0)) {
      touch.phase = TouchPhase::Moved;
    } else {
      touch.phase = TouchPhase::Stationary;
    }
  }
  return touch;
}

// Stays at the last point after a release, as nothing resets the position.
Vec2 mousePosition() { return pointer().position(); }
bool GetMouseButton(int button) { return button == 0 && pointer().pressed(); }
bool GetMouseButtonDown(int button) { return button == 0 && pointer().pressedThisFrame(); }
bool GetMouseButtonUp(int button) { return button == 0 && pointer().releasedThisFrame(); }
}  // namespace Input

}  // namespace platform
