// Dress-up levels: the bride runs with her beauty bar, her friends' squad behind her, and either
// finishes on the track's own stairs or money slide or is handed to the kiss ending.

#include "endings/kiss_ending.h"
#include "platform/content/record_json.h"
#include "platform/core/game_object.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

bool kissOnly(const LevelProperties* level) {
  return level && level->Ending == LevelProperties::endingStyle::KissOnly;
}

void setUp(PlayerMovement& player, const LevelProperties*) {
  PlayerReferences* rig = player.PlayerRef.get();
  if (!rig) return;
  rig->SetBeautyBar();
  rig->haveSquad = true;
  // Every dress-up level runs without her friends for now, so this is a note, not a warning.
  notBuilt(LevelType::DressUp, "the squad is not built yet: no friends follow her", platform::LogLevel::Info);
}

bool finishLine(PlayerMovement& player, const LevelProperties* level) {
  player.TempStop = true;
  if (kissOnly(level)) {
    if (player.PlayerRef && player.PlayerRef->HeartBar) player.PlayerRef->HeartBar->SetActive(false);
    if (KissEnding* ending = SceneKissEnding()) ending->StartEnding(false);
  }
  return true;
}

LevelEnding handsOverTo(const LevelProperties* level) {
  return kissOnly(level) ? LevelEnding::Kiss : LevelEnding::Track;
}

void revive(PlayerMovement&) {
  if (KissEnding* ending = SceneKissEnding()) ending->EndingByChoice("Kiss");
}

// The beauty bar is the dress-up collection's state; her cash is in the report already.
struct DressUpCollection {
  LevelType kind = LevelType::DressUp;
  float beautyScore = 0;

  void Reflect(platform::FieldVisitor& v) {
    v("kind", kind);
    v("beautyScore", beautyScore);
  }
};

std::string collection(const PlayerMovement& player) {
  DressUpCollection record;
  if (player.PlayerRef) record.beautyScore = player.PlayerRef->BeautyScore;
  return platform::RecordJson::ToJson(record);
}

const LevelKind kDressUp{
    .type = LevelType::DressUp,
    .rig = &PlayerMovement::Bride,
    .setUp = setUp,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .revive = revive,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kDressUp)

}  // namespace game
