#pragma once
// PickupChange: what taking a gate side or a pickup would change for the player as she is now. The
// pickups answer it with the same rules they apply when she takes them, so whoever wants to know
// (the autoplay bots) never copies those rules.

#include "platform/maths/enum_names.h"

namespace game {

// The part of the bride's outfit a pickup puts on; Whole for the pickups that clean or dirty all of
// it at once.
enum class OutfitSlot { None, Dress, Shoes, Hairs, Bouquet, Veil, Whole };

struct PickupChange {
  int cashBefore = 0;  // her carried cash now
  int cashAfter = 0;   // her carried cash once taken
  int coins = 0;       // coins paid (negative: taken by a tax), before the balance's floor at 0
  int keys = 0;        // keys gained
  float beautyBefore = 0;  // her beauty score now
  float beautyAfter = 0;   // her beauty score once taken, before the bar settles into 0..1
  OutfitSlot outfit = OutfitSlot::None;  // what it dresses
  int outfitItem = 0;                    // which item of the slot
  bool outfitGood = true;                // in the good variant (false: the bad one)
};

// Nothing taken yet: her carried cash and beauty score as they are now, before and after (0 when
// she carries no pile or has no beauty bar).
PickupChange pickupChangeNow();

}  // namespace game

AISLE_ENUM_NAMES(game::OutfitSlot, "None", "Dress", "Shoes", "Hairs", "Bouquet", "Veil", "Whole")
