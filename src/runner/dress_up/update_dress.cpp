/*
 * Turns a kind, an item index and a score into the objects shown on the rig. Start picks the
 * scene's outfit and passes each piece through Update_Data, which switches the look, notes the
 * index in a static and writes index and score to the store, where a later Start finds them.
 * CleanAll keeps those indexes and changes only the scores. Shoes go through Update_Shoes, since
 * one of their items holds several objects. Fatness runs apart from this: Update_Fat changes the
 * level held by the player and restarts the animation that writes the blend shapes.
 */
#include "runner/dress_up/update_dress.h"

#include <string>
#include <string_view>
#include <vector>

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "game_flow/sound_manager.h"
#include "game_flow/vibration.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/math.h"
#include "platform/maths/random.h"
#include "platform/scene/renderer.h"
#include "platform/store/store.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

// Static, so all rigs share them and they outlive a scene. They hold only the item; the score that
// picks the good or bad look is kept in the store.
int UpdateDress::dressIndex = 0;
int UpdateDress::hairsIndex = 0;
int UpdateDress::shoesIndex = 0;
int UpdateDress::bouquetIndex = 0;
int UpdateDress::CrownIndex = 0;
int UpdateDress::vailIndex = 0;

namespace {


// The cue of a change: the good sound at full volume, the bad one at half.
void pickSound(float score) {
  // A score of 0 matches neither test below, so a neutral change is silent.
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  if (score > 0) sound->PlayOnShot(SoundType::PickGoodObj, 1);
  if (score < 0) sound->PlayOnShot(SoundType::PickBadObj, 0.5f);
}

// The store's keys of a saved outfit piece, "Saved_<type>_Index" and "Saved_<type>_Score", spelled
// out once so that saving an outfit change builds no text.
struct SavedKeys {
  std::string index, score;
};

// The enum value is the position in the list, so the enum's names must stay in declaration order:
// vail is 12 and gets "Saved_vail_Index". Renaming a kind changes its keys, and an outfit saved
// under the old name is no longer found.
const SavedKeys& savedKeys(UpdateDress::PickableType type) {
  static const std::vector<SavedKeys> keys = [] {
    std::vector<SavedKeys> all;
    for (std::string_view name : EnumNames<UpdateDress::PickableType>::names) {
      const std::string prefix = "Saved_" + std::string(name) + "_";
      all.push_back({prefix + "Index", prefix + "Score"});
    }
    return all;
  }();
  return keys[static_cast<size_t>(type)];
}

}  // namespace

void UpdateDress::MakeOver::Reflect(FieldVisitor& v) {
  v("GoodObj", GoodObj);
  v("BadObj", BadObj);
  v("keepGood", keepGood);
}

// With keepGood a bad score shows both objects; without it exactly one look is on. The bad object
// never stays under a good one.
void UpdateDress::MakeOver::FlipObject(bool good) {
  SetShown(GoodObj, good || keepGood);
  SetShown(BadObj, !good);
}

// Ignores keepGood, so an item that is taken off leaves nothing behind.
void UpdateDress::MakeOver::Hide() {
  SetShown(GoodObj, false);
  SetShown(BadObj, false);
}

void UpdateDress::MakeOver2::Reflect(FieldVisitor& v) {
  v("GoodObj", GoodObj);
  v("BadObj", BadObj);
  v("keepGood", keepGood);
}

// The two lists may differ in length, and an empty one simply shows nothing for that look.
void UpdateDress::MakeOver2::FlipObject(bool good) {
  for (const Ref<GameObject>& object : GoodObj) SetShown(object, good || keepGood);
  for (const Ref<GameObject>& object : BadObj) SetShown(object, !good);
}

void UpdateDress::MakeOver2::Hide() {
  for (const Ref<GameObject>& object : GoodObj) SetShown(object, false);
  for (const Ref<GameObject>& object : BadObj) SetShown(object, false);
}

void UpdateDress::Reflect(FieldVisitor& v) {
  v("Dress", Dress);
  v("Hairs", Hairs);
  v("Bouquet", Bouquet);
  v("Vails", Vails);
  v("shoes", shoes);
  v("BlendShapedObjs", BlendShapedObjs);
  v("AutoDressEveryTime", AutoDressEveryTime);
  v("InGamePlay", InGamePlay);
  v("ForceAutoEveryTime", ForceAutoEveryTime);
  v("FatCurve", FatCurve);
  v("FatBehaviour", FatBehaviour);
  v("tempFatValue", tempFatValue);
}

// ---- Saved outfit ---------------------------------------------------------------------------------

std::pair<int, float> UpdateDress::getSaved(PickableType type) {
  // A kind that was never saved reads as item 0 with score 0, which is the good look of the first
  // item.
  KeyValueStore& store = Prefs::Current();
  const SavedKeys& keys = savedKeys(type);
  return {store.GetInt(keys.index, 0), store.GetFloat(keys.score, 0.0f)};
}

void UpdateDress::SetSaved(PickableType type, int value, float score) {
  KeyValueStore& store = Prefs::Current();
  const SavedKeys& keys = savedKeys(type);
  store.SetInt(keys.index, value);
  store.SetFloat(keys.score, score);
}

// Null marks a kind that is not worn. The kinds here must match those of itemsOf plus Shoes,
// because Update_Data writes through this pointer without testing it.
int* UpdateDress::indexOf(PickableType type) {
  switch (type) {
    case PickableType::Dress: return &dressIndex;
    case PickableType::Hairs: return &hairsIndex;
    case PickableType::Shoes: return &shoesIndex;
    case PickableType::bouquet: return &bouquetIndex;
    case PickableType::vail: return &vailIndex;
    default: return nullptr;
  }
}

int UpdateDress::currentIndex(PickableType type) {
  const int* index = indexOf(type);
  return index ? *index : 0;
}

// Shoes give null too, as their list has another item type; Update_Data and CleanAll handle them
// separately.
std::vector<UpdateDress::MakeOver>* UpdateDress::itemsOf(PickableType type) {
  switch (type) {
    case PickableType::Dress: return &Dress;
    case PickableType::Hairs: return &Hairs;
    case PickableType::bouquet: return &Bouquet;
    case PickableType::vail: return &Vails;
    default: return nullptr;
  }
}

// ---- Changes of the outfit ------------------------------------------------------------------------

void UpdateDress::switchKind(PickableType type, int index, float score) {
  std::vector<MakeOver>* items = itemsOf(type);
  if (!items || items->empty()) return;
  // Every item is hidden first, so the caller need not know which one was worn before.
  for (MakeOver& item : *items) item.Hide();
  // An index saved with a longer list still shows something: 7 in a list of 4 gives item 3, and a
  // negative index gives item 0.
  const int worn = math::Clamp(index, 0, static_cast<int>(items->size()) - 1);
  (*items)[static_cast<size_t>(worn)].FlipObject(score >= 0);
}

// Takes its arguments by value, so after the wait it still shows the item and score of the call
// that started it.
Sequence UpdateDress::switchAfterBeat(PickableType type, int index, float score) {
  co_await WaitForSeconds(0.15f);
  switchKind(type, index, score);
}

void UpdateDress::startSwitch(PickableType type, int index, float score) {
  if (score == 0) {
    switchKind(type, index, score);
  } else {
    StartSequence(switchAfterBeat(type, index, score));
  }
}

void UpdateDress::Update_Data(PickableType type, int index, float Score, bool ShowParticles) {
  if (type == PickableType::Shoes) {
    Update_Shoes(index, Score, ShowParticles);
  } else {
    // Kinds without a list, such as diamond or Finish, leave here, before the index pointer is
    // used and before anything is saved.
    if (!itemsOf(type)) return;
    startSwitch(type, index, Score);
    if (ShowParticles) {
      ParticleManager* particles = ParticleManager::Instance();
      // A neutral score gives no puff and no sound, but the buzz below still comes.
      if (particles && Score != 0) particles->spawnParticles(ParticleType::ChangeCloth, transform()->position(), Vec3(0, 0, 0), transform());
      Vibration::Vibrate(40);
      pickSound(Score);
    }
  }
  *indexOf(type) = index;
  // Saved without waiting for the beat, so the store may be 0.15 s ahead of what is seen. The
  // index is stored as passed; the clamp affects only the item shown.
  SetSaved(type, index, Score);
}

// Switches at once for any score and saves nothing itself: Update_Data and CleanAll each save
// after calling it.
void UpdateDress::Update_Shoes(int index, float Score, bool CanSpawnParticles) {
  for (MakeOver2& item : shoes) item.Hide();
  const int worn = shoes.empty() ? 0 : math::Clamp(index, 0, static_cast<int>(shoes.size()) - 1);
  if (!shoes.empty()) shoes[static_cast<size_t>(worn)].FlipObject(Score >= 0);
  if (CanSpawnParticles) {
    if (ParticleManager* particles = ParticleManager::Instance()) {
      particles->spawnParticles(ParticleType::ChangeShoes, transform()->position(), Vec3(0, 0, 0), transform());
    }
    // Item 0 gets the puff but neither buzz nor sound.
    if (index != 0) {
      Vibration::Vibrate(40);
      pickSound(Score);
    }
  }
  // CleanAll reads this back and saves the clamped index. On the way through Update_Data it is
  // replaced by the index as passed.
  shoesIndex = worn;
}

void UpdateDress::CleanAll(int score) {
  const float s = static_cast<float>(score);
  for (PickableType type : {PickableType::Dress, PickableType::Hairs, PickableType::bouquet, PickableType::vail}) {
    // Only the score is new. With dress 3 worn, CleanAll(-1) saves 3 and -1 and shows the bad look
    // of dress 3 after the beat.
    startSwitch(type, currentIndex(type), s);
    SetSaved(type, currentIndex(type), s);
  }
  // Called without effects, so the whole outfit shares the single puff and sound below instead of
  // the shoes adding their own.
  Update_Shoes(shoesIndex, s, false);
  SetSaved(PickableType::Shoes, shoesIndex, s);
  if (score != 0) {
    if (ParticleManager* particles = ParticleManager::Instance()) {
      particles->spawnParticles(ParticleType::ChangeCloth, transform()->position(), Vec3(0, 0, 0), transform());
    }
    if (SoundManager* sound = SoundManager::Instance()) {
      if (score > 0) {
        sound->PlayOnShot(SoundType::PickGoodObj, 1);
      } else {
        sound->PlayOnShot(SoundType::PickBadObj, 0.5f);
      }
    }
  }
}

// ---- Her body ----------------------------------------------------------------------------------------

void UpdateDress::Update_Fat(float value) {
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  if (!player) return;
  // The level stays within 0 to 1: 0.9 plus 0.3 gives 1, and 0.1 minus 0.3 gives 0.
  player->FatLevel = math::Clamp01(player->FatLevel + value);
  // The running animation must end before the next starts, or both would write the same blend
  // shape each frame.
  StopSequence(FatRoutine);
  if (ParticleManager* particles = ParticleManager::Instance()) {
    particles->spawnParticles(value < 0 ? ParticleType::PickFit : ParticleType::PickFat,
                              transform()->position() + Vec3(0, 0.5f, 1), Vec3(0, 0, 0), nullptr);
  }
  Vibration::Vibrate(value < 0 ? 20 : 40);
  if (SoundManager* sound = SoundManager::Instance()) {
    if (value < 0) sound->PlayOnShot(SoundType::FoodPickGood, 0.3f);
    if (value > 0) sound->PlayOnShot(SoundType::FoodPickBad, 0.8f);
  }
  FatRoutine = StartSequence(fatAnimation(player->FatLevel));
}

Sequence UpdateDress::fatAnimation(float fatLevel) {
  // The first mesh stands for all: its present weight is the start, so an interrupted animation
  // goes on from where it was without a jump.
  SkinnedMeshRenderer* first = BlendShapedObjs.empty() ? nullptr : BlendShapedObjs.front().get();
  const float from = first && first->blendShapeCount() > 0 ? first->GetBlendShapeWeight(0) : 0.0f;
  const float to = FatBehaviour.Evaluate(fatLevel) * 100;
  float t = 0;
  while (true) {
    // A factor of 3 makes the change last about a third of a second; at 60 frames per second t
    // grows by 0.05, some 20 steps.
    t += 3 * Time::deltaTime();
    // Unclamped, so a FatCurve that rises above 1 can swell her past the target before settling.
    const float weight = math::LerpUnclamped(from, to, FatCurve.Evaluate(t));
    for (const Ref<SkinnedMeshRenderer>& mesh : BlendShapedObjs) {
      if (mesh) mesh->SetBlendShapeWeight(0, weight);
    }
    tempFatValue = weight;
    // Tested after the weight is written, so the step that reaches 1 is still applied.
    if (t >= 1) break;
    co_await NextFrame();
  }
}

// ---- Dressing at a scene load ---------------------------------------------------------------------

void UpdateDress::Start() {
  KeyValueStore& store = Prefs::Current();
  if (ForceAutoEveryTime) {
    Update_Data(PickableType::Shoes, Random::Range(0, static_cast<int>(shoes.size())), 0, false);
    for (PickableType type : {PickableType::Dress, PickableType::Hairs, PickableType::vail, PickableType::bouquet}) {
      Update_Data(type, Random::Range(0, static_cast<int>(itemsOf(type)->size())), 1, false);
    }
  } else if ((AutoDressEveryTime && GameData::SubLevelNo() == 0) || store.GetInt("AutoDressEveryTime", 0) == 0) {
    // The stored flag is 0 until she has been dressed once, so a first run lands here even with
    // the field of the same name off. Later loads take the saved outfit, unless that field is set
    // and this is sub-level 0.
    AutoDress();
    store.SetInt("AutoDressEveryTime", 1);
  } else {
    loadPrevious();
  }
}

// False on a display copy even while the current level is a fit and fat one, and false when there
// is no manager or level.
bool UpdateDress::onFitFatLevel() const {
  GameManager* manager = GameManager::Instance();
  LevelProperties* level = manager ? manager->CurrentLevel() : nullptr;
  return InGamePlay && level && level->_LevelType == LevelProperties::LevelType::FitFat;
}

void UpdateDress::AutoDress() {
  Update_Data(PickableType::Shoes, 0, 0, false);
  Update_Data(PickableType::Dress, 0, static_cast<float>(Random::Range(-1, 1)), false);
  Update_Data(PickableType::Hairs, Random::Range(0, static_cast<int>(Hairs.size())), -1, false);
  Update_Data(PickableType::vail, 0, static_cast<float>(Random::Range(-1, 1)), false);
  Update_Data(PickableType::bouquet, 0, 0, false);
  // Comes after the plain dress above, so this index and score are the ones that stay saved.
  // Starting at 2 leaves out the first two dresses.
  if (onFitFatLevel()) Update_Data(PickableType::Dress, Random::Range(2, static_cast<int>(Dress.size())), 1, true);
}

void UpdateDress::loadPrevious() {
  Log::Info("Loading Previous");
  for (PickableType type : {PickableType::Dress, PickableType::Hairs, PickableType::vail, PickableType::bouquet}) {
    const auto [index, score] = getSaved(type);
    // Writes back the values just read; the call is needed to show the item and to fill the static
    // index.
    Update_Data(type, index, score, false);
  }
  const auto [index, score] = getSaved(PickableType::Shoes);
  Update_Data(PickableType::Shoes, index, score, false);
  if (onFitFatLevel()) {
    Update_Data(PickableType::Dress, Random::Range(2, static_cast<int>(Dress.size())), 1, false);
    // Keeps the saved hair but gives it score 1, so hair saved with a bad score turns good, in the
    // store as well.
    Update_Data(PickableType::Hairs, getSaved(PickableType::Hairs).first, 1, false);
  }
}

AISLE_REGISTER_COMPONENT(UpdateDress)

}  // namespace game
