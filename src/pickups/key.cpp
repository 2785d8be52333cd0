/*
 * Takes a key off the track when the player touches it and launches its icon on the in-run screen.
 * The touch does not raise the key count itself. The collider doubles as the record of the state:
 * disabling it marks the key as taken, and ifTaken reads that.
 */
#include "pickups/key.h"

#include "game_flow/game_manager.h"
#include "game_flow/sound_manager.h"
#include "pickups/pickable_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/maths/math.h"
#include "platform/core/transform.h"

namespace game {

using namespace platform;

void Key::Reflect(FieldVisitor& v) { v("_Collider", _Collider); }

void Key::Awake() {
  if (!_Collider) _Collider = GetComponent<Collider>();
}

void Key::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* manager = GameManager::Instance();
  PickableManager::setInstance();
  PickableManager* registry = PickableManager::Instance();
  GameObject* icon = registry ? registry->getPickable(PickableTypes::Key) : nullptr;
  if (manager && manager->GamePlayScreen && icon) {
    Transform* screen = manager->GamePlayScreen->transform();
    GameObject* flying = Instantiate(icon, screen->position(), math::Identity(), screen);
    flying->SetActive(true);
  }
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
  if (_Collider) _Collider->setEnabled(false);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::KeyPick, 1);
}

std::optional<PickupChange> Key::ifTaken(const PickupChange& now) const {
  // A key with no collider at all also answers as taken; Awake looks one up on the same object
  // when the field is empty.
  if (!_Collider || !_Collider->enabled()) return std::nullopt;
  PickupChange change = now;
  change.keys = 1;
  return change;
}

AISLE_REGISTER_COMPONENT(Key)

}  // namespace game
