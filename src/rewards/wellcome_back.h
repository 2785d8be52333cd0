#pragma once
// The lucky gift: an indicator slides to and fro over a scale of multipliers (×5 in the middle,
// ×4, ×3 at the ends); opening the gift shows a random amount times the multiplier under the
// indicator and pays it in coins. The multiplied collect (through a rewarded video) first stops the
// indicator where it stands; the plain one lets it slide on while the box opens.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/curves.h"

namespace platform {
class Animator;
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace platform

namespace game {

class CoinsGenerator;

class WellcomeBack : public platform::Component {
  AISLE_COMPONENT(WellcomeBack)

 public:
  platform::Ref<CoinsGenerator> coinGenerator;
  platform::Ref<platform::GameObject> confettiParticles;
  platform::Ref<platform::Text> RewardAmount;
  platform::Ref<platform::Animator> Giftanim;
  platform::Ref<platform::Transform> Indicator;
  platform::Ref<platform::Button> collect, collectMulti;
  platform::AnimationCurve Behavior;
  float Distance = 0;
  float speed = 1;
  float value = -1;
  float dir = 1;
  float MaxDistance = 140;
  int multiply = 1;
  platform::Ref<platform::Text> multiplyText;
  int minAmount = 0, MaxAmount = 0, mulipleOf = 1;
  int randomAmount = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

  void CollectReward();
  void CollectReward2x();
  int RandomGift();
  // The multiplier for the indicator at local x.
  int MultiplierAt(float x) const;
  // Shows the panel (for the countdown's finish).
  void Show();

 private:
  platform::Sequence reward();
  platform::SequenceHandle opening_;
  int labelled_ = 0;  // the multiplier the label shows (0: not written since shown)
};

}  // namespace game
