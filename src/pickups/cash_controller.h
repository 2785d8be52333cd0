#pragma once
// CashController: a pile of cash. It keeps an integer amount, `totalCash`, and makes a pile of
// pooled banknotes follow it a few notes at a time (one note per `Ratio` of cash, at most
// `MaxCashLimit` notes, laid out layer by layer on a `rows` x `col` grid), while its counter text
// counts to the amount. The player carries one in front of her; gates change its amount with
// Action, and an amount that drops to 0 or below fails the run. The same component serves every
// other pile in the world (collectable piles on the track, stake and reward piles).
//
// Notes are pooled: a pile makes `MaxCashLimit` notes when it is set up (its Awake, at level load)
// and reuses them, taking the free note that comes first in the pool, so no note is made while the
// pile grows. Only a pile that runs out (notes left behind on a money slide, or more notes still
// leaving than the limit leaves room for) makes one more as it needs it.
//
// cashObj: the component on a note template: its model, and the body and box a flying note uses.

#include <vector>

#include "platform/core/component.h"
#include "platform/maths/curves.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform::Content {
class TreeCopies;
}

namespace platform {
class BoxCollider;
class GameObject;
class Rigidbody;
class TextLabel;
class Transform;
}  // namespace platform

namespace game {

enum class MathTypes { AddCash, SubtructCash, MultiplayCash, DivideCash };

// The amount after applying one operation: + - x and integer division truncated toward zero, a
// divisor of 0 giving 0. Any other kind leaves the amount as it is.
int ApplyMath(MathTypes type, int amount, int value);

class cashObj : public platform::Component {
  AISLE_COMPONENT(cashObj)

 public:
  platform::Ref<platform::GameObject> obj;
  platform::Ref<platform::Rigidbody> rigidbody;
  platform::Ref<platform::BoxCollider> collider;

  void Reflect(platform::FieldVisitor& v) override;
};

class CashController : public platform::Component {
  AISLE_COMPONENT(CashController)

 public:
  platform::Ref<platform::GameObject> CashPrefeb;  // one note, carrying a cashObj
  float speed = 1;
  std::vector<platform::Ref<platform::GameObject>> AllCash;  // on hand, oldest (bottom) first
  int DesireCashInHand = 0;
  int TotalCashObjOnHand = 0;
  int totalCash = 0;
  int tempCash = 0;
  platform::Ref<platform::TextLabel> cashTxt;
  platform::SequenceHandle routine;
  platform::Vec3 CashOffest{0, 0, 0};
  int Ratio = 5;
  platform::Ref<platform::BoxCollider> BC;
  float t = 0;
  int rows = 1, col = 1;
  float rowDist = 0.3f, colDist = 0.5f;
  float HeightPerCash = 0.05f;
  int MaxCashLimit = 1000;
  bool CanAim = false;
  bool ApplyForce = false;
  platform::Ref<platform::Transform> throwPosition;
  bool IsBettitng = false;
  bool RemoveFromBottom = false;
  platform::AnimationCurve ScaleBehavior;
  platform::Vec3 _CashScale{1, 1, 1};
  float BottomPosition = 0;
  std::vector<platform::Ref<platform::GameObject>> AllPooledCash;
  int totalPoolCash = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // For piles that hold no notes yet: the amount, the counter and the flags start over.
  void Reset(int defaultCash);
  // Applies one operation to the amount; at 0 or below the player's fail sequence starts.
  void Action(MathTypes type, int value);

  // The free note that comes first in the pool (a new one when none is free), inactive, at full
  // scale.
  platform::GameObject* getCash();

  // The note animations, each run by the pile.
  platform::Sequence scale(platform::Ref<platform::GameObject> note, float init, float final, bool canDestroy);
  platform::Sequence DropCash(platform::Ref<platform::GameObject> note);
  platform::Sequence AimAnim(platform::Ref<platform::GameObject> note, platform::Vec3 from, platform::Vec3 to,
                             float init, float final);

 private:
  platform::Sequence AdjustHandCash();
  void addNote();
  void removeNote();
  void showAmount(int amount);
  float curve(float p) const;
  platform::GameObject* makeNote(platform::Content::TreeCopies* notes = nullptr);  // copies of the note, when given
  void putBack(platform::GameObject* note);

  // Each pooled note's place in the pool, by the note's address in a flat table kept in that order:
  // the notes are mostly made at rising addresses, so a new one mostly goes on the end.
  struct PoolPlace {
    const platform::GameObject* note;
    int place;
  };
  void keepPlace(const platform::GameObject* note, int place);  // a note already kept keeps its first place
  const PoolPlace* placeOf(const platform::GameObject* note) const;
  std::vector<PoolPlace> poolPlaces_;
  std::vector<int> freeNotes_;  // the places of the free notes, a heap with the first place on top
};

}  // namespace game

AISLE_ENUM_NAMES(game::MathTypes, "AddCash", "SubtructCash", "MultiplayCash", "DivideCash")
