/*
 * Dresses the player by how much cash she carries. Update turns the cash into an index, and only a
 * changed index goes on to CoustumeController::Active, which hides every costume and lets one show
 * its parts through Coustume::Active. Each Coustume keeps its own place in its combinations, and
 * showing it moves that place on.
 */
#include "runner/dress_up/coustume_controller.h"

#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "pickups/cash_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

void Coustume_Types::Reflect(FieldVisitor& v) { v("Parts", Parts); }

void Coustume::Reflect(FieldVisitor& v) {
  v("Combinations", Combinations);
  v("count", count);
}

void Coustume::Active(bool on) {
  // Everything is hidden first, because a part may belong to several combinations and must end up
  // shown if the chosen one has it.
  for (Coustume_Types& combination : Combinations) {
    for (const Ref<GameObject>& part : combination.Parts) {
      if (part) part->SetActive(false);
    }
  }
  if (!on || Combinations.empty()) return;
  const int combinations = static_cast<int>(Combinations.size());
  for (const Ref<GameObject>& part : Combinations[static_cast<size_t>(count % combinations)].Parts) {
    if (part) part->SetActive(true);
  }
  // With three combinations count runs 0, 1, 2, 0.
  count = count + 1;
  if (count % combinations == 0) count = 0;
}

void CoustumeController::Reflect(FieldVisitor& v) {
  v("Cloths", Cloths);
  v("Cash", Cash);
  v("MaxCash", MaxCash);
  v("previousIndex", previousIndex);
  v("share", share);
  v("index", index);
}

void CoustumeController::Update() {
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player || player->TempStop) return;
  const int costumes = static_cast<int>(Cloths.size());
  share = costumes > 0 ? MaxCash / costumes : 0;
  const int cash = player->_CashController ? player->_CashController->totalCash : 0;
  // With MaxCash 1000 and four costumes a share is 250, so 600 gives index 2. From 1000 on the
  // index is 4, one past the last costume, and Active brings it down to 3.
  index = share > 0 ? math::Clamp(cash / share, 0, costumes) : 0;
  if (index == previousIndex) return;
  previousIndex = index;
  Active(index);
  if (ParticleManager* particles = ParticleManager::Instance()) {
    particles->spawnParticles(ParticleType::MagicEffect, player->transform()->position(), Vec3(-90, 0, 0),
                              player->transform());
  }
}

void CoustumeController::Active(int which) {
  const int costumes = static_cast<int>(Cloths.size());
  const int shown = math::Clamp(which, -1, costumes - 1);
  for (const Ref<Coustume>& costume : Cloths) {
    if (costume) costume->Active(false);
  }
  if (shown >= 0 && Cloths[static_cast<size_t>(shown)]) Cloths[static_cast<size_t>(shown)]->Active(true);
}

AISLE_REGISTER_COMPONENT(Coustume)
AISLE_REGISTER_COMPONENT(CoustumeController)

}  // namespace game
