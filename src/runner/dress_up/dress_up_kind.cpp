// Dress-up levels: the bride runs with her beauty bar, her friends' squad behind her, and either
// finishes on the track's own stairs or money slide or is handed to the kiss ending.

#include "endings/kiss_ending.h"
#include "platform/content/record_json.h"
#include "platform/core/game_object.h"
#include "runner/dress_up/update_dress.h"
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

// Her beauty comes first: a tenth of the bar is worth more than any cash a gate can give. Cash and
// coins decide between pickups that leave her equally beautiful.
double worth(const PickupChange& change) {
  return (change.beautyAfter - change.beautyBefore) * 10000.0 + weighCarriedCash(change);
}

// One slot of her outfit: the item she wears and whether it is its good look.
struct WornItem {
  int index = 0;
  bool good = true;

  void Reflect(platform::FieldVisitor& v) {
    v("index", index);
    v("good", good);
  }
};

// Her outfit and beauty bar are the dress-up collection's state; her cash is in the report already.
// `state` is "clean" when every slot shows its good look, "dirty" when every one shows its bad look,
// else "mixed".
struct DressUpCollection {
  LevelType kind = LevelType::DressUp;
  float beautyScore = 0;
  WornItem dress, hair, shoes, bouquet, veil;
  std::string state;

  void Reflect(platform::FieldVisitor& v) {
    v("kind", kind);
    v("beautyScore", beautyScore);
    v("dress", dress);
    v("hair", hair);
    v("shoes", shoes);
    v("bouquet", bouquet);
    v("veil", veil);
    v("state", state);
  }
};

WornItem worn(Pickable_Obj::PickableType type) {
  return {UpdateDress::currentIndex(type), UpdateDress::getSaved(type).second >= 0};
}

std::string collection(const PlayerMovement& player) {
  using PickableType = Pickable_Obj::PickableType;
  DressUpCollection record;
  if (player.PlayerRef) record.beautyScore = player.PlayerRef->BeautyScore;
  record.dress = worn(PickableType::Dress);
  record.hair = worn(PickableType::Hairs);
  record.shoes = worn(PickableType::Shoes);
  record.bouquet = worn(PickableType::bouquet);
  record.veil = worn(PickableType::vail);
  int good = 0;
  for (const WornItem* item : {&record.dress, &record.hair, &record.shoes, &record.bouquet, &record.veil}) {
    good += item->good ? 1 : 0;
  }
  record.state = good == 5 ? "clean" : good == 0 ? "dirty" : "mixed";
  return platform::RecordJson::ToJson(record);
}

const LevelKind kDressUp{
    .type = LevelType::DressUp,
    .rig = &PlayerMovement::Bride,
    .setUp = setUp,
    .finishLine = finishLine,
    .handsOverTo = handsOverTo,
    .revive = revive,
    .worth = worth,
    .collection = collection,
};

}  // namespace

AISLE_REGISTER_LEVEL_KIND(kDressUp)

}  // namespace game
