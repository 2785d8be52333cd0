// Cake levels: she carries a wedding cake that grows from the gates, in a chain of pieces that
// follows her, and the verdict ending judges it. The cake is not built yet.

#include "runner/level_kind.h"
#include "runner/player_movement.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

void setUp(PlayerMovement& player, const LevelProperties*) {
  player.TurnAngle = 0;
  notBuilt(LevelType::Cake, "the cake is not built yet: no cake to set up");
}

void eachFrame(PlayerMovement& player) {
  if (player.CanMoveForword) notBuilt(LevelType::Cake, "the cake is not built yet: no chain of pieces follows her");
}

bool finishLine(PlayerMovement& player, const LevelProperties*) {
  player.TempStop = true;
  player.CanMoveForword = false;
  notBuilt(LevelType::Cake, "the verdict ending is not built yet: nothing judges the cake");
  notBuilt(LevelType::Cake, "the cake is not built yet: no pieces to gather at the finish");
  return true;
}

LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::Verdict; }

bool hurdle(PlayerMovement&, platform::Transform*) {
  notBuilt(LevelType::Cake, "the cake is not built yet: a hurdle takes no piece");
  return false;
}

std::string collection(const PlayerMovement&) { return notBuiltCollection(LevelType::Cake); }

const LevelKind kCake{
    .type = LevelType::Cake,
    .rig = &PlayerMovement::Cake,
    .setUp = setUp,
    .eachFrame = eachFrame,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .hurdle = hurdle,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kCake)

}  // namespace game
