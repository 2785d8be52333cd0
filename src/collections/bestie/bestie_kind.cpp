// Best-friend levels: she runs as the best friend, dressed by the level, whose mood the gates
// change; the best-friend ending closes the level. The best friend and her ending are not built
// yet.

#include "runner/level_kind.h"
#include "runner/player_movement.h"

namespace game {
namespace {

using LevelType = LevelProperties::LevelType;

void setUp(PlayerMovement&, const LevelProperties*) {
  notBuilt(LevelType::Bestie, "the best friend is not built yet: nobody to dress and set up");
}

// The best friend starts running herself; there is no running trigger on these levels.
void startRun(PlayerMovement&) {
  notBuilt(LevelType::Bestie, "the best friend is not built yet: nobody starts running");
}

bool finishLine(PlayerMovement& player, const LevelProperties*) {
  player.TempStop = true;
  notBuilt(LevelType::Bestie, "the best friend is not built yet: nobody stops at the finish");
  notBuilt(LevelType::Bestie, "the best-friend ending is not built yet: no best-friend scene ends the level");
  return true;
}

LevelEnding handsOverTo(const LevelProperties*) { return LevelEnding::BestFriend; }

void revive(PlayerMovement&) {
  notBuilt(LevelType::Bestie, "the best-friend ending is not built yet: a revive cannot give the good finish");
}

void hideScreens(GameManager&) {
  // Hidden on every level, so only a note.
  notBuilt(LevelType::Bestie, "the best friend's heart bar and choice panel are not built yet: nothing to hide",
           platform::LogLevel::Info);
}

std::string collection(const PlayerMovement&) { return notBuiltCollection(LevelType::Bestie); }

const LevelKind kBestie{
    .type = LevelType::Bestie,
    .rig = &PlayerMovement::Bestie,
    .setUp = setUp,
    .startRun = startRun,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .revive = revive,
    .hideScreens = hideScreens,
    .worth = weighCarriedCash,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kBestie)

}  // namespace game
