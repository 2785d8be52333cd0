/*
 * Applies a pickup to the player who touches it, then puts the pickup away. OnTriggerEnter finds
 * the player through GameManager and switches on PickType: outfit kinds go to her UpdateDress,
 * track kinds call PlayerMovement. A shared ending after the switch disables or hides the object
 * and passes Score to her PlayerReferences. ifTaken forecasts the outcome of a pickup without
 * changing anything, using OutfitSlotOf for the slot.
 */
#include "runner/dress_up/pickable_obj.h"

#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/renderer.h"
#include "runner/dress_up/update_dress.h"
#include "runner/extra_path.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace platform;
using PickableType = Pickable_Obj::PickableType;

bool Pickable_Obj::CanEdit = false;

// Clean and Dirty concern the whole outfit rather than one slot. Kinds with no outfit item, such
// as Fit or Finish, give None.
OutfitSlot OutfitSlotOf(PickableType type) {
  switch (type) {
    case PickableType::Dress: return OutfitSlot::Dress;
    case PickableType::Shoes: return OutfitSlot::Shoes;
    case PickableType::Hairs: return OutfitSlot::Hairs;
    case PickableType::bouquet: return OutfitSlot::Bouquet;
    case PickableType::vail: return OutfitSlot::Veil;
    case PickableType::Clean:
    case PickableType::Dirty: return OutfitSlot::Whole;
    default: return OutfitSlot::None;
  }
}

void Pickable_Obj::Reflect(FieldVisitor& v) {
  v("PickType", PickType);
  v("WihAds", WihAds);
  v("RewardCollider", RewardCollider);
  v("index", index);
  v("Score", Score);
  v("ShowParticles", ShowParticles);
  v("canDestroy", canDestroy);
  v("withAds", withAds);
  v("DestroyChild", DestroyChild);
  v("_Collider", _Collider);
}

void Pickable_Obj::Awake() {
  if (!_Collider) _Collider = GetComponent<Collider>();
}

void Pickable_Obj::Start() {
  // Only fit and fat pickups announce themselves, with a thumb up above 0 and down below; a score
  // of 0 shows nothing.
  if ((PickType == PickableType::Fit || PickType == PickableType::Fat) && ShowParticles && Score != 0) {
    if (ParticleManager* particles = ParticleManager::Instance()) {
      particles->spawnParticles(Score > 0 ? ParticleType::ThumbUp : ParticleType::ThumbDown, transform()->position(),
                                transform()->eulerAngles(), transform());
    }
  }
  if (RewardCollider) RewardCollider->SetActive(false);
}

void Pickable_Obj::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player) return;
  UpdateDress* dress = player->_UpdateDress.get();

  switch (PickType) {
    case PickableType::Dress:
      if (!dress) break;
      if (withAds) {
        if (AdsManager* ads = AdsManager::Instance()) {
          // Index and score are copied because the pickup is put away below, possibly before the
          // reward comes, and the wearer is held by a Ref in case she is gone by then.
          Ref<UpdateDress> wearer(dress);
          const int item = index;
          const float score = Score;
          ads->ShowRewarded([wearer, item, score] {
            if (wearer) wearer->Update_Data(PickableType::Dress, item, score, true);
          }, {"Gameplay", "FashionHouse"});
        }
      } else {
        dress->Update_Data(PickableType::Dress, index, Score, true);
      }
      break;
    case PickableType::Hairs:
    case PickableType::bouquet:
    case PickableType::vail:
      if (dress) dress->Update_Data(PickType, index, Score, true);
      break;
    case PickableType::Shoes:
      if (dress) {
        // The puff only for a pickup that shows itself with a material.
        const Renderer* look = gameObject()->GetComponentInChildren<Renderer>(true);
        dress->Update_Data(PickableType::Shoes, index, Score, look && look->hasMaterial());
      }
      break;
    case PickableType::Fit:
    case PickableType::Fat:
      // The sign is turned round: Score 5 passes -0.5 and Score -5 passes 0.5.
      if (dress) dress->Update_Fat(Score / -10);
      break;
    case PickableType::hurrdle: player->Hit(); break;
    case PickableType::Finish: player->FinishLine(); break;
    case PickableType::WallToJump: player->StartSequence(player->WallToJump()); break;
    case PickableType::extraPath:
      // WihAds belongs to the extra path and is separate from withAds, which governs dresses.
      player->ExtraPath(WihAds, RewardCollider.get(), gameObject()->GetComponentInChildren<ExtraPath>());
      break;
    case PickableType::Clean:
      if (dress) dress->CleanAll(1);
      break;
    case PickableType::Dirty:
      if (dress) dress->CleanAll(-1);
      break;
    case PickableType::diamond:
    case PickableType::CrossingHurrdle: break;
  }

  // These pickups stay visible and only their collider is switched off, which keeps them from
  // triggering again and makes ifTaken return nothing for them.
  const bool staysInPlace = PickType == PickableType::diamond || PickType == PickableType::hurrdle ||
                            PickType == PickableType::WallToJump || !canDestroy;
  if (staysInPlace) {
    if (_Collider) _Collider->setEnabled(false);
  } else if (DestroyChild && transform()->childCount() > 0) {
    // Hides just the first child, leaving the object itself and its other children as they are.
    transform()->GetChild(0)->gameObject()->SetActive(false);
  } else {
    gameObject()->SetActive(false);
  }
  if (player->PlayerRef) player->PlayerRef->Update_Score(Score);
}

std::optional<PickupChange> Pickable_Obj::ifTaken(const PickupChange& now) const {
  if (!_Collider || !_Collider->enabled()) return std::nullopt;
  PickupChange change = now;
  // Ten points of Score make one unit of beauty: from 0.4, a Score of 2 gives 0.6.
  change.beautyAfter = change.beautyBefore + Score / 10;
  change.outfit = OutfitSlotOf(PickType);
  change.outfitItem = index;
  // Dirty is bad and Clean is good whatever their Score; for other kinds the sign decides, with 0
  // counting as good.
  change.outfitGood = PickType == PickableType::Dirty ? false : PickType == PickableType::Clean || Score >= 0;
  return change;
}

AISLE_REGISTER_COMPONENT(Pickable_Obj)

}  // namespace game
