// Fit and fat levels: the bride runs with the running animations, her speed follows her fatness,
// and the kiss ending closes the level. The fit/fat controller that shapes her body and runs the
// chase of the groom is not built yet.

#include "endings/kiss_ending.h"
#include "platform/content/record_json.h"
#include "platform/scene/animator.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

void setUp(PlayerMovement& player, const LevelProperties*) {
  PlayerReferences* rig = player.PlayerRef.get();
  if (rig && rig->anim && rig->RunningController) rig->anim->setRuntimeAnimatorController(rig->RunningController);
  notBuilt(LevelType::FitFat, "the fit/fat controller is not built yet: nothing shapes her body");
}

void startRun(PlayerMovement& player) {
  player.trigger("Running");
  notBuilt(LevelType::FitFat, "the fit/fat controller is not built yet: no chase of the groom starts");
}

void steadySpeed(PlayerMovement& player) {
  player.desireForwordSpeed = player.ForwordSpeed * player.FatSpeedBehavior.Evaluate(player.FatLevel);
}

bool finishLine(PlayerMovement& player, const LevelProperties*) {
  player.TempStop = true;
  if (KissEnding* ending = SceneKissEnding()) ending->StartEnding(false);
  return true;
}

LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::Kiss; }

void revive(PlayerMovement&) {
  notBuilt(LevelType::FitFat, "the fit/fat controller is not built yet: a revive cannot catch the groom");
}

void hideScreens(GameManager&) {
  // Hidden on every level, so only a note.
  notBuilt(LevelType::FitFat, "the fit/fat bar is not built yet: no bar to hide", platform::LogLevel::Info);
}

struct FitFatCollection {
  LevelType kind = LevelType::FitFat;
  bool built = false;
  float FatLevel = 0;

  void Reflect(platform::FieldVisitor& v) {
    v("kind", kind);
    v("built", built);
    v("FatLevel", FatLevel);
  }
};

std::string collection(const PlayerMovement& player) {
  FitFatCollection record;
  record.FatLevel = player.FatLevel;
  return platform::RecordJson::ToJson(record);
}

const LevelKind kFitFat{
    .type = LevelType::FitFat,
    .rig = &PlayerMovement::Bride,
    .setUp = setUp,
    .startRun = startRun,
    .steadySpeed = steadySpeed,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .revive = revive,
    .hideScreens = hideScreens,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kFitFat)

}  // namespace game
