/*
 * Runs a timed magnet and the pickup that grants it. Touching the pickup asks for a rewarded ad,
 * or grants the magnet directly without an ads manager. The reward activates the player's magnet
 * object, whose OnEnable refills the timer; Update then drains it and switches the object and its
 * bar off.
 */
#include "runner/magnet_controller.h"

#include "game_flow/game_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/ui_graphics.h"
#include "runner/player_movement.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace platform;

void MagnetController::Reflect(FieldVisitor& v) {
  v("MagneFillBar", MagneFillBar);
  v("MagneFillImg", MagneFillImg);
  v("TotalTime", TotalTime);
  v("Timer", Timer);
}

void MagnetController::OnEnable() {
  Timer = TotalTime;
  if (MagneFillBar) MagneFillBar->SetActive(true);
}

void MagnetController::Update() {
  if (Timer < 0) return;
  Timer -= Time::deltaTime();
  // With 5 of 20 seconds left the bar is a quarter full; the test on TotalTime avoids dividing by
  // zero.
  if (MagneFillImg && TotalTime > 0) MagneFillImg->setFillAmount(Timer / TotalTime);
  if (Timer <= 0) {
    gameObject()->SetActive(false);
    if (MagneFillBar) MagneFillBar->SetActive(false);
  }
}

void Magnet_Pickable::Reflect(FieldVisitor& v) {
  v("MagnetObj", MagnetObj);
  v("col", col);
}

void Magnet_Pickable::Awake() {
  if (!col) col = GetComponent<Collider>();
}

void Magnet_Pickable::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (AdsManager* ads = AdsManager::Instance()) {
    // The reward comes through a callback, so the lambda holds a Ref and tests it before use.
    Ref<Magnet_Pickable> self(this);
    ads->ShowRewarded([self] {
      if (self) self->onReward();
    }, {"Gameplay", "Magnet"});
  } else {
    // Without an ads manager in the program (a bare test scene) the magnet is given as it is.
    onReward();
  }
  // Switched off at the first touch, not at the reward, so touching again can't request a second
  // ad.
  if (col) col->setEnabled(false);
}

void Magnet_Pickable::onReward() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->Player && manager->Player->Magnet) manager->Player->Magnet->gameObject()->SetActive(true);
  if (MagnetObj) MagnetObj->SetActive(false);
}

AISLE_REGISTER_COMPONENT(MagnetController)
AISLE_REGISTER_COMPONENT(Magnet_Pickable)

}  // namespace game
