// Groom levels: the bride runs with the groom's makeover pieces beside the track, in a closer fog,
// and the kiss ending with the groom closes the level. The groom's outfit is not built yet.

#include "endings/kiss_ending.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/scene/render_settings.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

void setUp(PlayerMovement& player, const LevelProperties*) {
  if (player.PlayerRef && player.PlayerRef->GroomMakeoverThings) {
    player.PlayerRef->GroomMakeoverThings->gameObject()->SetActive(true);
  }
  platform::RenderSettings::Current().fogStartDistance = 35;
}

bool finishLine(PlayerMovement& player, const LevelProperties*) {
  player.TempStop = true;
  notBuilt(LevelType::GroomMakeover, "the groom's outfit is not built yet: no dressed groom meets her at the end");
  if (KissEnding* ending = SceneKissEnding()) ending->StartEnding(true);
  return true;
}

LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::Kiss; }

std::string collection(const PlayerMovement&) { return notBuiltCollection(LevelType::GroomMakeover); }

const LevelKind kGroomMakeover{
    .type = LevelType::GroomMakeover,
    .rig = &PlayerMovement::Bride,
    .setUp = setUp,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kGroomMakeover)

}  // namespace game
