// Ring levels: she carries a ring in a chain of pieces that follows her; at the finish the chain is
// counted before the verdict ending judges the ring. The ring is not built yet.

#include "runner/level_kind.h"
#include "runner/player_movement.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

void setUp(PlayerMovement& player, const LevelProperties*) {
  player.TurnAngle = 0;
  notBuilt(LevelType::Ring, "the ring is not built yet: no ring to set up");
}

void eachFrame(PlayerMovement& player) {
  if (player.CanMoveForword) notBuilt(LevelType::Ring, "the ring is not built yet: no chain of pieces follows her");
}

// Without a chain there is nothing left to count, so the finish line is passed at once.
bool finishLine(PlayerMovement&, const LevelProperties*) {
  notBuilt(LevelType::Ring, "the ring is not built yet: no chain to count at the finish");
  notBuilt(LevelType::Ring, "the verdict ending is not built yet: nothing judges the ring");
  return true;
}

LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::Verdict; }

bool hurdle(PlayerMovement&, platform::Transform*) {
  notBuilt(LevelType::Ring, "the ring is not built yet: a hurdle takes no piece");
  return false;
}

std::string collection(const PlayerMovement&) { return notBuiltCollection(LevelType::Ring); }

const LevelKind kRing{
    .type = LevelType::Ring,
    .rig = &PlayerMovement::Ring,
    .setUp = setUp,
    .eachFrame = eachFrame,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .hurdle = hurdle,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kRing)

}  // namespace game
