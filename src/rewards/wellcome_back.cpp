/*
 * Runs a gift panel in which a moving indicator chooses a multiplier until the gift is opened and
 * paid. Update turns the indicator's position into multiply and refreshes the label on a change.
 * Both collect methods start the same reward() sequence, which reads multiply late, draws the
 * amount, shows the product and pays it. They share the handle opening_, so one opening blocks the
 * other.
 */
#include "rewards/wellcome_back.h"

#include <cmath>

#include "game_flow/sound_manager.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/random.h"
#include "platform/scene/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"
#include "rewards/sliding_indicator.h"

namespace game {

using namespace platform;

void WellcomeBack::Reflect(FieldVisitor& v) {
  v("coinGenerator", coinGenerator);
  v("confettiParticles", confettiParticles);
  v("RewardAmount", RewardAmount);
  v("Giftanim", Giftanim);
  v("Indicator", Indicator);
  v("collect", collect);
  v("collectMulti", collectMulti);
  v("Behavior", Behavior);
  v("Distance", Distance);
  v("speed", speed);
  v("MaxDistance", MaxDistance);
  v("multiplyText", multiplyText);
  v("minAmount", minAmount);
  v("MaxAmount", MaxAmount);
  v("mulipleOf", mulipleOf);
}

// Closes the box and puts the indicator back at its start. MultiplierAt never returns 0, so
// clearing labelled_ makes the next Update write the label.
void WellcomeBack::OnEnable() {
  if (Giftanim) Giftanim->SetBool("Open", false);
  value = -1;
  dir = 1;
  labelled_ = 0;
}

void WellcomeBack::Show() { gameObject()->SetActive(true); }

// Works on the distance from the middle, so both sides count alike. With MaxDistance at 140, x =
// -30 gives 5 (below 35), x = 90 gives 4 (below about 93.3) and x = 100 gives 3.
int WellcomeBack::MultiplierAt(float x) const {
  const float distance = std::abs(x);
  if (distance < MaxDistance * 0.25f) return 5;
  if (distance < MaxDistance * 2.0f / 3.0f) return 4;
  return 3;
}

void WellcomeBack::Update() {
  if (dir == 0) return;
  const float x = SlideIndicator(value, dir, speed, Behavior, Distance, Indicator);
  multiply = MultiplierAt(x);
  if (multiply == labelled_) return;
  labelled_ = multiply;
  if (multiplyText) multiplyText->text = "X" + std::to_string(multiply);
}

// The gift opens once: a press (or a video's reward) while it opens already changes nothing.
void WellcomeBack::CollectReward() {
  if (IsRunning(opening_)) return;
  if (Giftanim) Giftanim->SetBool("Open", true);
  opening_ = StartSequence("reward", reward());
}

void WellcomeBack::CollectReward2x() {
  if (IsRunning(opening_)) return;
  // Set after the guard, so a press during a running opening does not halt the indicator.
  speed = 0;
  if (Giftanim) Giftanim->SetBool("Open", true);
  opening_ = StartSequence("reward", reward());
}

// What the panel shows is what it pays: the random amount times the multiplier.
Sequence WellcomeBack::reward() {
  co_await WaitForSeconds(0.2);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(SoundType::GiftOpen, 1);
  co_await WaitForSeconds(0.9);
  if (confettiParticles) confettiParticles->SetActive(true);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(SoundType::cheering, 1);
  co_await WaitForSeconds(0.4);
  if (collect) collect->interactable = false;
  if (collectMulti) collectMulti->interactable = false;
  const int amount = RandomGift();
  // Read once, because Update may change multiply during the wait between showing and paying.
  const int multiplier = multiply;
  if (RewardAmount) {
    RewardAmount->gameObject()->SetActive(true);
    RewardAmount->text = std::to_string(amount * multiplier);
  }
  co_await WaitForSeconds(0.5);
  if (coinGenerator) coinGenerator->Generate(nullptr, -1);
  Payouts::Pay("LuckyGift", amount, multiplier);
  co_await WaitForSeconds(3);
  gameObject()->SetActive(false);
}

int WellcomeBack::RandomGift() {
  const int drawn = MaxAmount > minAmount ? Random::Range(minAmount, MaxAmount) : minAmount;
  // Integer division rounds down to a multiple: 137 with mulipleOf 25 becomes 125. A step of 0
  // gives 0 instead of dividing by zero.
  randomAmount = mulipleOf == 0 ? 0 : drawn / mulipleOf * mulipleOf;
  return randomAmount;
}

AISLE_REGISTER_COMPONENT(WellcomeBack)
AISLE_SCENE_METHOD(WellcomeBack, CollectReward)
AISLE_SCENE_METHOD(WellcomeBack, CollectReward2x)
AISLE_SCENE_METHOD(WellcomeBack, Show)

}  // namespace game
