#pragma once
// UpdateDress: the bride's outfit, on her rig. Each kind (dress, hair, shoes, bouquet, veil) has a
// list of items, each with a good and a bad look; she wears one item of each kind, in the variant
// its score gave (good from a score of 0 up). A change shows after a short beat (0.15 s, at once
// for a neutral score) with a puff, a buzz and a sound, and is saved at once, so she keeps her look
// from one level to the next. It also drives her fat blend shape.
//
// Bouquets and veils count their items from 1: item 0 is "none" (an item without objects).

#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/curves.h"
#include "runner/dress_up/pickable_obj.h"

namespace platform {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace platform

namespace game {

class UpdateDress : public platform::Component {
  AISLE_COMPONENT(UpdateDress)

 public:
  using PickableType = Pickable_Obj::PickableType;

  // One item with a single good and a single bad object; either may be absent.
  struct MakeOver {
    platform::Ref<platform::GameObject> GoodObj;
    platform::Ref<platform::GameObject> BadObj;
    bool keepGood = false;  // the good object stays visible under the bad one

    void Reflect(platform::FieldVisitor& v);
    void FlipObject(bool good);
    void Hide();
  };
  // The same with several objects per look (a pair of shoes).
  struct MakeOver2 {
    std::vector<platform::Ref<platform::GameObject>> GoodObj;
    std::vector<platform::Ref<platform::GameObject>> BadObj;
    bool keepGood = false;

    void Reflect(platform::FieldVisitor& v);
    void FlipObject(bool good);
    void Hide();
  };

  std::vector<MakeOver> Dress, Hairs, Bouquet, Vails;
  std::vector<MakeOver2> shoes;
  std::vector<platform::Ref<platform::SkinnedMeshRenderer>> BlendShapedObjs;  // shape 0: her fatness
  static int dressIndex, hairsIndex, shoesIndex, bouquetIndex, CrownIndex, vailIndex;
  bool AutoDressEveryTime = false;  // dress her afresh at the first sub-level of every level group
  bool InGamePlay = false;          // the rig of the gameplay scene, not a display copy
  bool ForceAutoEveryTime = false;  // random good items at every scene load
  platform::SequenceHandle FatRoutine;
  platform::AnimationCurve FatCurve;      // progress of the fat animation over its time
  platform::AnimationCurve FatBehaviour;  // fat level to blend-shape weight / 100
  float tempFatValue = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  // Wears item `index` of the kind in the variant of `Score`, and saves it.
  void Update_Data(PickableType type, int index, float Score, bool ShowParticles);
  void Update_Shoes(int index, float Score, bool CanSpawnParticles);
  // Every kind to its good (score > 0) or bad (score < 0) variant, keeping the items worn.
  void CleanAll(int score);
  // Changes her fat level by `value` and animates her body toward it.
  void Update_Fat(float value);

  // The saved item index and score of a kind.
  static std::pair<int, float> getSaved(PickableType type);
  static void SetSaved(PickableType type, int value, float score);
  // The index of the item of the kind she wears now.
  static int currentIndex(PickableType type);

 private:
  std::vector<MakeOver>* itemsOf(PickableType type);
  static int* indexOf(PickableType type);
  void switchKind(PickableType type, int index, float score);
  // The switch of a single-object kind, after the beat (at once for a neutral score).
  void startSwitch(PickableType type, int index, float score);
  platform::Sequence switchAfterBeat(PickableType type, int index, float score);
  platform::Sequence fatAnimation(float fatLevel);
  void AutoDress();
  void loadPrevious();
  bool onFitFatLevel() const;
};

}  // namespace game
