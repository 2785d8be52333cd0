#pragma once
// A button: clicked by a press and release on it (on its own graphic or a child's, see
// event_system.h), or by name from the sim and its bots (EventSystem::PressButton). A click runs
// onClick once (the calls set in the scene, then the listeners added by code), and only while the
// button is interactable, active and enabled. A button that is not interactable still takes the
// presses that land on it, so they do not fall through to what lies below.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/ui/event_system.h"
#include "platform/core/fields.h"
#include "platform/core/scene_event.h"

namespace platform {

class World;

class Button : public Component, public PointerHandler {
  AISLE_COMPONENT(Button)

 public:
  bool interactable = true;
  SceneEvent onClick;

  void Reflect(FieldVisitor& v) override;
  void OnPointerClick(const PointerEvent&) override { Press(); }

  bool clickable() const { return interactable && isActiveAndEnabled(); }
  // Runs onClick when clickable; true when it ran.
  bool Press();
};

// The first clickable button (in creation order) whose object has this name, or, given a path
// "Screen/Panel/Button", whose path from its root ends with it. Null when there is none, with the
// reason in `problem` ("no active button 'Play'", "button 'Play' is not interactable or not enabled").
Button* FindClickableButton(World& world, std::string_view objectNameOrPath, std::string* problem = nullptr);

}  // namespace platform
