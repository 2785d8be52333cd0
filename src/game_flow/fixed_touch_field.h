#pragma once
// The full-screen touch area. Its static state is what the runner steers by: whether a finger is
// down, and how far it moved since the last frame.

#include "platform/core/component.h"
#include "platform/ui/event_system.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"

namespace platform {
class GameObject;
}

namespace game {

class FixedTouchField : public platform::Component, public platform::PointerHandler {
  AISLE_COMPONENT(FixedTouchField)

 public:
  static inline platform::Vec2 TouchDist{0, 0};  // pixels moved since the last frame; zero while up
  static inline bool Pressed = false;
  static inline bool Flag = false;  // the run has been started in this scene load

  // TouchDist divided by the screen width (x) and height (y).
  static platform::Vec2 NormTouchDist();

  platform::Vec2 PointerOld{0, 0};
  int PointerId = 0;
  bool isChangeInPos = true;
  platform::Ref<platform::GameObject> Help;  // hint shown while the finger is up and she can be steered

  void Reflect(platform::FieldVisitor& v) override;

  void OnPointerDown(const platform::PointerEvent& event) override;
  void OnPointerUp(const platform::PointerEvent& event) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static bool hintHelps();
};

}  // namespace game
