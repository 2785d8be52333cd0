#include "pickups/pickup_change.h"

#include "game_flow/game_manager.h"
#include "pickups/cash_controller.h"
#include "runner/player_movement.h"

namespace game {

PickupChange pickupChangeNow() {
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  const int cash = player && player->_CashController ? player->_CashController->totalCash : 0;
  return {cash, cash, 0, 0};
}

}  // namespace game
