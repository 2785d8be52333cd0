#include "rewards/gift_open_obj.h"

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/transform.h"
#include "platform/scene/animator.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/tween.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"
#include "rewards/timer_control1.h"

namespace game {

using namespace platform;

void GiftOpenObj::Reflect(FieldVisitor& v) {
  v("GifOpen", GifOpen);
  v("GifBurst", GifBurst);
  v("GiftBox", GiftBox);
  v("Gift_Give", Gift_Give);
  v("AfterTime_Items", AfterTime_Items);
  v("BeforeTime_Items", BeforeTime_Items);
  v("TimerTxt", TimerTxt);
  v("DoubleRewardTxt", DoubleRewardTxt);
  v("CoinGen", CoinGen);
  v("_TimerControl1", _TimerControl1);
}

void GiftOpenObj::OnEnable() {
  SetShown(AfterTime_Items, false);
  SetShown(BeforeTime_Items, false);
  if (Gift_Give) Gift_Give->setLocalScale({0, 0, 0});
  if (GiftBox) GiftBox->Rebind();
  if (TimerControl1::GiftTimeComplete()) {
    StartSequence("GifSoundPlay", GifSoundPlay());
  } else {
    SetShown(TimerTxt, true);
    SetShown(BeforeTime_Items, true);
  }
  if (DoubleRewardTxt) DoubleRewardTxt->text = "+" + std::to_string(kDoubledReward);
}

void GiftOpenObj::Show() { gameObject()->SetActive(true); }

void GiftOpenObj::Hide() { gameObject()->SetActive(false); }

Sequence GiftOpenObj::GifSoundPlay() {
  co_await WaitForSeconds(0.5);
  if (GiftBox) GiftBox->SetTrigger("GifOpen");
  SetShown(TimerTxt, false);
  if (GifOpen) GifOpen->Play();
  co_await WaitForSeconds(0.7);
  if (GifBurst) GifBurst->Play();
  co_await GiftGiven();
}

Sequence GiftOpenObj::GiftGiven() {
  co_await WaitForSeconds(0.2);
  if (Gift_Give) Tween::Scale(Gift_Give.get(), 1.0f, 0.3f);
  co_await WaitForSeconds(0.4);
  SetShown(AfterTime_Items, true);
}

void GiftOpenObj::ClaimBefore() {
  SetShown(AfterTime_Items, false);
  SetShown(BeforeTime_Items, false);
  SetShown(TimerTxt, false);
  if (GiftBox) GiftBox->SetTrigger("GifOpen");
  if (_TimerControl1) _TimerControl1->ResetTimer();
  StartSequence("GifSoundPlay", GifSoundPlay());
}

void GiftOpenObj::CollectClick() { collect(1); }

void GiftOpenObj::Claim2X() { collect(kDoubledReward / kReward); }

// Paid once: a press (or a video's reward) while the panel closes changes nothing.
void GiftOpenObj::collect(int multiplier) {
  if (IsInvoking("Hide")) return;
  if (CoinGen) CoinGen->Generate(nullptr, -1);
  Payouts::Pay("TimedGift", kReward, multiplier);
  SetShown(AfterTime_Items, false);
  SetShown(BeforeTime_Items, false);
  if (_TimerControl1) _TimerControl1->ResetTimer();
  Invoke("Hide", 3, [this] { Hide(); });
}

AISLE_REGISTER_COMPONENT(GiftOpenObj)
AISLE_SCENE_METHOD(GiftOpenObj, CollectClick)
AISLE_SCENE_METHOD(GiftOpenObj, Claim2X)
AISLE_SCENE_METHOD(GiftOpenObj, ClaimBefore)
AISLE_SCENE_METHOD(GiftOpenObj, Show)
AISLE_SCENE_METHOD(GiftOpenObj, Hide)

}  // namespace game
