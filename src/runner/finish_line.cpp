#include "runner/finish_line.h"

#include "game_flow/game_manager.h"
#include "game_flow/sound_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "runner/player_movement.h"
#include "runner/slide_on_money.h"

namespace game {

using namespace platform;

void FinishLine::Reflect(FieldVisitor& v) {
  v("_Collider", _Collider);
  v("Destination", Destination);
  v("Slide", Slide);
}

void FinishLine::Awake() {
  if (!_Collider) _Collider = GetComponent<Collider>();
}

void FinishLine::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player || !player->FinishLine()) return;  // a ring chain still being counted: stay on
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Complete, 1);
  if (_Collider) _Collider->setEnabled(false);
  // The track's own finish: on a level without an ending scene she walks it herself.
  if (!player->EndsOnTrack()) return;
  if (Slide) {
    Slide->StartSliding();
  } else if (Destination) {
    player->StartSequence(player->FinishLine(Destination->position()));
  }
}

AISLE_REGISTER_COMPONENT(FinishLine)

}  // namespace game
