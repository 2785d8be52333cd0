// Decor levels: the bride runs while the gates furnish the wedding venue, and the kiss ending
// closes the level. The decor is not built yet.

#include "endings/kiss_ending.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

void setUp(PlayerMovement&, const LevelProperties*) {
  notBuilt(LevelType::Env_Decore, "the decor is not built yet: no decor to set up");
}

bool finishLine(PlayerMovement& player, const LevelProperties*) {
  player.TempStop = true;
  if (KissEnding* ending = SceneKissEnding()) ending->StartEnding(false);
  return true;
}

LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::Kiss; }

std::string collection(const PlayerMovement&) { return notBuiltCollection(LevelType::Env_Decore); }

const LevelKind kEnvDecore{
    .type = LevelType::Env_Decore,
    .rig = &PlayerMovement::Bride,
    .setUp = setUp,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kEnvDecore)

}  // namespace game
