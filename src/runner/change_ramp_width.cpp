/*
 * Narrows the player's path when she enters the trigger, by the side of the track she is on, and
 * lifts the limit when the last of her colliders has left.
 */
#include "runner/change_ramp_width.h"

#include "game_flow/game_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/core/transform.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

void ChangeRampWidth::Reflect(FieldVisitor& v) {
  v("RampSide", RampSide);
  v("minValue", minValue);
  v("MaxValue", MaxValue);
  v("Count", Count);
}

void ChangeRampWidth::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player) return;
  // An x of 0 counts as right. Each further collider that enters picks the side again from her
  // position at that moment.
  if (player->transform()->localPosition().x >= 0) {
    RampSide = PathSide_Enum::Right;
    minValue = 0.5f;
    MaxValue = 2.0f;
  } else {
    RampSide = PathSide_Enum::Left;
    minValue = -2.0f;
    MaxValue = -0.5f;
  }
  player->ChangePathArea(false, minValue, MaxValue);
  Count += 1;
}

void ChangeRampWidth::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Count -= 1;
  if (Count > 0) return;
  // An entry with no player found is not counted but its exit is, so Count is kept from staying
  // below 0.
  Count = 0;
  GameManager* manager = GameManager::Instance();
  if (manager && manager->Player) manager->Player->ChangePathArea(true, 0, 0);
}

AISLE_REGISTER_COMPONENT(ChangeRampWidth)

}  // namespace game
