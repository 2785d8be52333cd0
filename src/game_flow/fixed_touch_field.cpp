#include "game_flow/fixed_touch_field.h"

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"

namespace game {

using namespace platform;

Vec2 FixedTouchField::NormTouchDist() {
  return {TouchDist.x / static_cast<float>(Screen::width()), TouchDist.y / static_cast<float>(Screen::height())};
}

void FixedTouchField::Reflect(FieldVisitor& v) {
  v("PointerOld", PointerOld);
  v("PointerId", PointerId);
  v("isChangeInPos", isChangeInPos);
  v("Help", Help);
}

void FixedTouchField::OnPointerDown(const PointerEvent& event) {
  Pressed = true;
  PointerId = event.pointerId;
  PointerOld = event.position;
  if (Help) Help->SetActive(false);
}

void FixedTouchField::OnPointerUp(const PointerEvent&) {
  Pressed = false;
  if (Help) Help->SetActive(true);
}

void FixedTouchField::OnEnable() {
  if (Help) Help->SetActive(true);
}

void FixedTouchField::OnDisable() { Pressed = false; }

void FixedTouchField::Update() {
  if (!Pressed) {
    TouchDist = {0, 0};
    return;
  }
  Vec2 current = (PointerId >= 0 && PointerId < Input::touchCount()) ? Input::GetTouch(PointerId).position
                                                                      : Input::mousePosition();
  TouchDist = current - PointerOld;
  if (isChangeInPos) PointerOld = current;
}

AISLE_REGISTER_COMPONENT(FixedTouchField)

}  // namespace game
