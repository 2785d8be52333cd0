// Car levels: she drives the wedding car, turning less than on foot, with her beauty bar; the
// verdict ending judges the car. The car is not built yet.

#include "platform/core/game_object.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

// The turn angle is set whether or not the player has references; the beauty bar needs PlayerRef,
// so it is skipped when that is null.
void setUp(PlayerMovement& player, const LevelProperties*) {
  player.TurnAngle = 15;
  notBuilt(LevelType::Car, "the car is not built yet: no car to set up");
  if (player.PlayerRef) player.PlayerRef->SetBeautyBar();
}

void sidePathStep(PlayerMovement&) {
  notBuilt(LevelType::Car, "the car is not built yet: no car camera follows the side path");
}

// TempStop is set and the heart bar hidden even though there is no car yet. Both PlayerRef and its
// HeartBar may be null, and then only the hiding is skipped.
bool finishLine(PlayerMovement& player, const LevelProperties*) {
  notBuilt(LevelType::Car, "the car is not built yet: no car to stop at the finish");
  player.TempStop = true;
  if (player.PlayerRef && player.PlayerRef->HeartBar) player.PlayerRef->HeartBar->SetActive(false);
  notBuilt(LevelType::Car, "the verdict ending is not built yet: nothing judges the car");
  return true;
}

// The level's properties are not read: each car level hands over to the same ending.
LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::Verdict; }

// Leaves the player untouched and only reports.
void revive(PlayerMovement&) {
  notBuilt(LevelType::Car, "the verdict ending is not built yet: a revive cannot force the verdict");
}

std::string collection(const PlayerMovement&) { return notBuiltCollection(LevelType::Car); }

// Hooks not named here keep the defaults of LevelKind; the named ones must stay in the order in
// which it declares them, as designated initialisers require.
const LevelKind kCar{
    .type = LevelType::Car,
    .rig = &PlayerMovement::Car,
    .setUp = setUp,
    .sidePathStep = sidePathStep,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .revive = revive,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kCar)

}  // namespace game
