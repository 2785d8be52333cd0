#include "game_flow/fixed_touch_field.h"

#include "game_flow/game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "runner/player_movement.h"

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
}

void FixedTouchField::OnPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::OnEnable() {
  SetShown(Help, hintHelps());
}

void FixedTouchField::OnDisable() { Pressed = false; }

// The hint helps only while she runs down the track and can be steered: not on the menu (which has
// its own), not while a scripted move has her, not past the finish line (which hides the in-run
// restart button) and not on the fail screen.
bool FixedTouchField::hintHelps() {
  GameManager* manager = GameManager::Instance();
  if (!Flag || !manager || !manager->Player || !manager->Resetbtn) return false;
  return manager->Resetbtn->activeInHierarchy() && !manager->Player->TempStop && !manager->Player->CanAim;
}

void FixedTouchField::Update() {
  // The hint shows while it helps and no finger is down.
  SetShown(Help, !Pressed && hintHelps());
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
