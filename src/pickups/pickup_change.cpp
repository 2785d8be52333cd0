/*
 * Reads the player's carried cash and beauty score into a starting record that pickups then alter.
 */
#include "pickups/pickup_change.h"

#include "game_flow/game_manager.h"
#include "pickups/cash_controller.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {

PickupChange pickupChangeNow() {
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  PickupChange change;
  const int cash = player && player->_CashController ? player->_CashController->totalCash : 0;
  // Before and after start equal, so a pickup writes only the after field, and one that leaves
  // cash alone reports no change.
  change.cashBefore = change.cashAfter = cash;
  const float beauty = player && player->PlayerRef ? player->PlayerRef->BeautyScore : 0.0f;
  change.beautyBefore = change.beautyAfter = beauty;
  return change;
}

}  // namespace game
