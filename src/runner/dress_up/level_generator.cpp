/*
 * Fills generator points with pickup pairs copied from a catalogue of templates.
 * LevelGenerator::Awake runs Setup, which clears the point, finds the LevelReferences and decides
 * scores and sides; Spawn then asks GetRandomObj for a template pair and places a copy. The
 * catalogue keeps one template list and one bag per kind, shared by the points that use it, so a
 * draw for one point moves the bag on for the others. A bag must be initialised to the length of
 * its list before a draw.
 */
#include "runner/dress_up/level_generator.h"

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/maths/random.h"

namespace game {

using namespace platform;
using PickableType = Pickable_Obj::PickableType;

void LevelReferences::RefObjs::Reflect(FieldVisitor& v) {
  v("GoodObj", GoodObj);
  v("BadObj", BadObj);
}

void LevelReferences::RefObjs::SetIndex(int index) {
  for (const Ref<GameObject>& object : {GoodObj, BadObj}) {
    if (!object) continue;
    if (Pickable_Obj* pickup = object->GetComponent<Pickable_Obj>()) pickup->index = index;
  }
}

void LevelReferences::Reflect(FieldVisitor& v) {
  v("AllDresses", AllDresses);
  v("Hairs", Hairs);
  v("Shoes", Shoes);
  v("Bouquet", Bouquet);
  v("vails", vails);
  v("Fit", Fit);
  v("Fat", Fat);
  v("DressH", DressH);
  v("HairsH", HairsH);
  v("ShoesH", ShoesH);
  v("VailH", VailH);
  v("BouquetH", BouquetH);
  v("FitH", FitH);
  v("FatH", FatH);
}

void LevelReferences::Start() { Init(); }

void LevelReferences::Init() {
  DressRandom.InitilizeRandom(static_cast<int>(AllDresses.size()));
  HairsRandom.InitilizeRandom(static_cast<int>(Hairs.size()));
  ShoesRandom.InitilizeRandom(static_cast<int>(Shoes.size()));
  BouquetRandom.InitilizeRandom(static_cast<int>(Bouquet.size()));
  vailsRandom.InitilizeRandom(static_cast<int>(vails.size()));
  FitRandom.InitilizeRandom(static_cast<int>(Fit.size()));
  FatRandom.InitilizeRandom(static_cast<int>(Fat.size()));
}

std::vector<LevelReferences::RefObjs>* LevelReferences::templatesOf(PickableType type) {
  switch (type) {
    case PickableType::Dress: return &AllDresses;
    case PickableType::Shoes: return &Shoes;
    case PickableType::Hairs: return &Hairs;
    case PickableType::bouquet: return &Bouquet;
    case PickableType::Fit: return &Fit;
    case PickableType::Fat: return &Fat;
    case PickableType::vail: return &vails;
    default: return nullptr;
  }
}

// Must name the same kinds as templatesOf, since GetRandomObj relies on a bag for every kind that
// has templates.
SequenceRandom* LevelReferences::bagOf(PickableType type) {
  switch (type) {
    case PickableType::Dress: return &DressRandom;
    case PickableType::Shoes: return &ShoesRandom;
    case PickableType::Hairs: return &HairsRandom;
    case PickableType::bouquet: return &BouquetRandom;
    case PickableType::Fit: return &FitRandom;
    case PickableType::Fat: return &FatRandom;
    case PickableType::vail: return &vailsRandom;
    default: return nullptr;
  }
}

LevelReferences::RefObjs* LevelReferences::GetRandomObj(PickableType PickType) {
  std::vector<RefObjs>* templates = templatesOf(PickType);
  if (!templates || templates->empty()) return nullptr;
  // Generator points may wake before the catalogue starts.
  for (const SequenceRandom* bag : {&DressRandom, &HairsRandom, &ShoesRandom, &BouquetRandom, &vailsRandom,
                                    &FitRandom, &FatRandom}) {
    if (!bag->initialised()) {
      Init();
      break;
    }
  }
  // The draw is used directly as a position in the list, so a list that changes length needs Init
  // again.
  const int drawn = bagOf(PickType)->getSequenceRandom();
  RefObjs& pair = (*templates)[static_cast<size_t>(drawn)];
  // For dresses, shoes and hairs draw 2 is item 2; for bouquets and veils it is item 3. Fit and
  // fat templates keep the index they have. The index is written to the templates, so copies made
  // afterwards carry it.
  if (PickType == PickableType::Dress || PickType == PickableType::Shoes || PickType == PickableType::Hairs) {
    pair.SetIndex(drawn);
  } else if (PickType == PickableType::bouquet || PickType == PickableType::vail) {
    pair.SetIndex(drawn + 1);  // item 0 of these kinds is "none"
  }
  return &pair;
}

Vec3 LevelReferences::ObjHeight(PickableType PickType) const {
  switch (PickType) {
    case PickableType::Dress: return DressH;
    case PickableType::Shoes: return ShoesH;
    case PickableType::Hairs: return HairsH;
    case PickableType::bouquet: return BouquetH;
    case PickableType::vail: return VailH;
    // With FitH.x at 1.5 the distance falls between 0.7 and 1.8.
    case PickableType::Fit: return {Random::Range(FitH.x - 0.8f, FitH.x + 0.3f), FitH.y, FitH.z};
    case PickableType::Fat: return {Random::Range(FatH.x - 0.8f, FatH.x + 0.3f), FatH.y, FatH.z};
    default: return {0, 0, 0};
  }
}

void LevelGenerator::Reflect(FieldVisitor& v) {
  v("PickType", PickType);
  v("Range", Range);
  v("LRef", LRef);
  v("aa", aa);
  v("BoothSame", BoothSame);
  v("BothPositive", BothPositive);
}

void LevelGenerator::Awake() { Setup(); }

void LevelGenerator::Reset() {
  aa.clear();
  // The children are copied into aa first, so destroying them does not disturb the list being
  // walked.
  for (Transform* child : transform()->children()) aa.emplace_back(child);
  for (const Ref<Transform>& child : aa) {
    if (child) DestroyImmediate(child->gameObject());
  }
  aa.clear();
}

void LevelGenerator::Setup() {
  Reset();
  if (!LRef) LRef = world().FindObjectOfType<LevelReferences>();
  if (!LRef) return;
  const float r = Random::Range(Range.x, Range.y);
  const int side = Random::Range(0, 2) == 0 ? -1 : 1;
  // A same-sign pair puts one pickup on each side with the same score. BothPositive forces this
  // branch and keeps s = r, while BoothSame enters it only on a draw of 0 and may flip the sign of
  // both.
  if ((BoothSame && Random::Range(0, 3) == 0) || BothPositive) {
    float s = r;
    if (Random::Range(0, 2) == 1 && !BothPositive) s = -r;
    Spawn(s, LRef->ObjHeight(PickType).x, PickType);
    Spawn(s, -LRef->ObjHeight(PickType).x, PickType);
    return;
  }
  float s = r;
  // Here a fit pickup carries a positive score and a fat one a negative score, and the opposite
  // place gets the other kind with the sign reversed: a Fat point with r 1.5 spawns Fat at -1.5
  // and Fit at 1.5.
  if (PickType == PickableType::Fit && s < 0) s = -s;
  if (PickType == PickableType::Fat && s > 0) s = -s;
  // With r 1.4, side -1 and DressH.x 1.8, a dress of score 1.4 goes to x -1.8 and one of score
  // -1.4 to x 1.8.
  Spawn(s, LRef->ObjHeight(PickType).x * static_cast<float>(side), PickType);
  PickableType other = PickType;
  if (PickType == PickableType::Fit) other = PickableType::Fat;
  if (PickType == PickableType::Fat) other = PickableType::Fit;
  Spawn(-s, -(LRef->ObjHeight(other).x * static_cast<float>(side)), other);
}

void LevelGenerator::Spawn(float randScore, float xValue, PickableType type) {
  if (!LRef) return;
  LevelReferences::RefObjs* pair = LRef->GetRandomObj(type);
  if (!pair) return;
  GameObject* source = randScore > 0 ? pair->GoodObj.get() : pair->BadObj.get();
  // Without a template for this sign, a new pair is drawn and its good template is used. The score
  // stays as given, so a negative one can sit on a good look.
  if (!source) {
    LevelReferences::RefObjs* second = LRef->GetRandomObj(type);
    source = second ? second->GoodObj.get() : nullptr;
  }
  if (!source) return;
  GameObject* copy = Instantiate(source, transform());
  const Vec3 euler = copy->transform()->localEulerAngles();
  // Only y is taken from ObjHeight here, as the caller has settled x; for fit and fat this call
  // draws a different x.
  copy->transform()->setLocalPosition(Vec3(xValue, LRef->ObjHeight(type).y, 0));
  copy->transform()->setLocalEulerAngles(Vec3(euler.x, 180, euler.z));
  copy->SetActive(true);
  if (Pickable_Obj* pickup = copy->GetComponent<Pickable_Obj>()) pickup->Score = randScore;
}

AISLE_REGISTER_COMPONENT(LevelGenerator)
AISLE_REGISTER_COMPONENT(LevelReferences)

}  // namespace game
