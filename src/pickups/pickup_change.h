#pragma once
// PickupChange: what taking a gate side or a pickup would change for the player as she is now. The
// pickups answer it with the same rules they apply when she takes them, so whoever wants to know
// (the autoplay bots) never copies those rules.

namespace game {

struct PickupChange {
  int cashBefore = 0;  // her carried cash now
  int cashAfter = 0;   // her carried cash once taken
  int coins = 0;       // coins paid (negative: taken by a tax), before the balance's floor at 0
  int keys = 0;        // keys gained
};

// Nothing taken yet: her carried cash as it is now, before and after (0 when she carries no pile).
PickupChange pickupChangeNow();

}  // namespace game
