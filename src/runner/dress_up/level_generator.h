#pragma once
// The dress-up track generator. A level's track holds generator points (LevelGenerator), each
// naming a pickup kind; when a point first becomes active it makes a pair across the track from
// the scene's catalogue of pickup templates (LevelReferences): a good item on a random side and a
// bad one opposite it (now and then two of the same sign), with a score drawn from the point's
// range. The templates of a kind come up in shuffled order without repeats within a cycle.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/maths/math.h"
#include "runner/dress_up/pickable_obj.h"
#include "runner/sequence_random.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class LevelReferences : public platform::Component {
  AISLE_COMPONENT(LevelReferences)

 public:
  using PickableType = Pickable_Obj::PickableType;

  // The template pair of one look of a kind; without a bad template the good one serves both.
  struct RefObjs {
    platform::Ref<platform::GameObject> GoodObj;
    platform::Ref<platform::GameObject> BadObj;

    void Reflect(platform::FieldVisitor& v);
    // Tells both templates' pickups which outfit item they stand for.
    void SetIndex(int index);
  };

  std::vector<RefObjs> AllDresses, Hairs, Shoes, Bouquet, vails, Fit, Fat;
  // Per kind: x is the distance of a pickup from the middle of the track, y its height above the
  // point; z is not used.
  platform::Vec3 DressH{0, 0, 0}, HairsH{0, 0, 0}, ShoesH{0, 0, 0}, VailH{0, 0, 0}, BouquetH{0, 0, 0},
      FitH{0, 0, 0}, FatH{0, 0, 0};
  SequenceRandom DressRandom, HairsRandom, ShoesRandom, BouquetRandom, vailsRandom, FitRandom, FatRandom;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  // Starts every kind's bag afresh with the length of its templates.
  void Init();
  // The next template pair of the kind; null for a kind the catalogue does not hold.
  RefObjs* GetRandomObj(PickableType PickType);
  // The kind's placement; fit and fat pickups get a new random x near theirs on every call.
  platform::Vec3 ObjHeight(PickableType PickType) const;

 private:
  std::vector<RefObjs>* templatesOf(PickableType type);
  SequenceRandom* bagOf(PickableType type);
};

class LevelGenerator : public platform::Component {
  AISLE_COMPONENT(LevelGenerator)

 public:
  using PickableType = Pickable_Obj::PickableType;

  PickableType PickType = PickableType::Dress;
  platform::Vec2 Range{1, 2};  // the range of the score's size
  platform::Ref<LevelReferences> LRef;
  std::vector<platform::Ref<platform::Transform>> aa;  // the point's children during a reset
  bool BoothSame = false;     // allow pairs of the same sign
  bool BothPositive = false;  // always two good items

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  // Clears the point and makes its pair.
  void Setup();
  // Removes everything the point made, at once.
  void Reset();
  // One pickup of the kind with that score, at x across the track.
  void Spawn(float randScore, float xValue, PickableType type);
};

}  // namespace game
