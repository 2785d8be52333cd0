#pragma once
// The table of level kinds. Everything that differs by the level's type is one entry of this table:
// which rig she runs with, how the level is set up, what happens at the start of the run and each
// frame, what the finish line does and which ending she is handed to, what a revive asks for, how a
// hurdle hits her, how the autoplay bots weigh a pickup and what the sim report shows. The player
// and the game manager ask the entry of the current type; nothing switches on the type.
//
// Each kind writes its entry in its own folder, beside its collection or ending, and registers it
// there in one line:
//   const LevelKind kCake{.type = LevelProperties::LevelType::Cake, .rig = &PlayerMovement::Cake, ...};
//   AISLE_REGISTER_LEVEL_KIND(kCake)
// A hook left empty does nothing (for the start of the run: the "Running" trigger).

#include <span>
#include <string>

#include "game_flow/level_properties.h"
#include "pickups/pickup_change.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {
class Transform;
}

namespace game {

class GameManager;
class PlayerMovement;
class PlayerReferences;

// Who ends the level once she has crossed the finish line.
enum class LevelEnding {
  Track,       // the track's own stairs or money slide
  Verdict,     // the verdict on the cake, ring or car
  Kiss,        // the kiss or proposal scene
  BestFriend,  // the best friend's scene
};

struct LevelKind {
  LevelProperties::LevelType type = LevelProperties::LevelType::DressUp;
  // The rig she runs with.
  platform::Ref<PlayerReferences> PlayerMovement::* rig = nullptr;
  // After the rig has been chosen and before it is shown. The level may be null.
  void (*setUp)(PlayerMovement& player, const LevelProperties* level) = nullptr;
  // The first touch, after the camera and the cash counter are shown; empty: the "Running" trigger.
  void (*startRun)(PlayerMovement& player) = nullptr;
  // Every frame, after her move.
  void (*eachFrame)(PlayerMovement& player) = nullptr;
  // Every frame without a slow-down: her forward speed.
  void (*steadySpeed)(PlayerMovement& player) = nullptr;
  // Every frame of a side path's waypoint walk.
  void (*sidePathStep)(PlayerMovement& player) = nullptr;
  // The finish line, after her body has stopped, the in-run restart button is hidden and the squad
  // has gone to its places. False: not finished yet, the finish line stays on.
  bool (*finishLine)(PlayerMovement& player, const LevelProperties* level) = nullptr;
  LevelEnding (*handsOverTo)(const LevelProperties* level) = nullptr;
  // A revive after a fail: the good outcome of the level's ending.
  void (*revive)(PlayerMovement& player) = nullptr;
  // A hurdle hit the carried piece; true when a piece was lost (she is knocked back).
  bool (*hurdle)(PlayerMovement& player, platform::Transform* piece) = nullptr;
  // The game manager's level set-up, on every level whatever its type: the kind hides its own
  // screens.
  void (*hideScreens)(GameManager& manager) = nullptr;
  // How the bots weigh what taking a gate side or a pickup would change; more is better.
  double (*worth)(const PickupChange& change) = nullptr;
  // The kind's state for the sim report, as the JSON text of a record (see RecordJson).
  std::string (*collection)(const PlayerMovement& player) = nullptr;
};

// The entry of a type, or null when no kind registered for it.
const LevelKind* levelKindOf(LevelProperties::LevelType type);
// Every type's entry in the order of the types (null where none registered).
std::span<const LevelKind* const> levelKinds();
// Adds an entry that lives for the whole program; an entry without a rig, or a second entry for the
// same type, is refused with an error in the log.
bool registerLevelKind(const LevelKind& kind);

#define AISLE_REGISTER_LEVEL_KIND(kind) \
  namespace {                           \
  [[maybe_unused]] const bool registeredLevelKind = ::game::registerLevelKind(kind); \
  }

// A piece a kind needs that has not been built: says so in the log ("Cake level: <what>"), once per
// level set-up however often it is reached.
void notBuilt(LevelProperties::LevelType type, const char* what,
              platform::LogLevel level = platform::LogLevel::Warning);
// A new level set-up: every missing piece is told again.
void forgetNotBuilt();

// The weighing of levels where she carries cash: the change of her carried cash, plus a hundredth
// of the coins, plus half a unit for a key.
double weighCarriedCash(const PickupChange& change);

// The report's record of a kind whose collection is not built: {"kind": ..., "built": false}.
std::string notBuiltCollection(LevelProperties::LevelType type);

}  // namespace game
