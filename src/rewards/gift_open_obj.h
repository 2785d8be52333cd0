#pragma once
// The timed gift: a box that opens once its countdown (TimerControl1) is over and pays 200 coins, or
// 400 through the double-reward button; before then the early-claim button opens it at once. Every
// payment or early claim restarts the countdown.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class AudioSource;
class GameObject;
class Text;
class Transform;
}  // namespace platform

namespace game {

class CoinsGenerator;
class TimerControl1;

class GiftOpenObj : public platform::Component {
  AISLE_COMPONENT(GiftOpenObj)

 public:
  static constexpr int kReward = 200;
  static constexpr int kDoubledReward = 400;

  platform::Ref<platform::AudioSource> GifOpen, GifBurst;
  platform::Ref<platform::Animator> GiftBox;
  platform::Ref<platform::Transform> Gift_Give;
  platform::Ref<platform::GameObject> AfterTime_Items, BeforeTime_Items, TimerTxt;
  platform::Ref<platform::Text> DoubleRewardTxt;
  platform::Ref<CoinsGenerator> CoinGen;
  platform::Ref<TimerControl1> _TimerControl1;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  void CollectClick();
  void Claim2X();
  void ClaimBefore();
  // Shows the panel (for the countdown's finish and the map's gift button), and hides it again.
  void Show();
  void Hide();

 private:
  platform::Sequence GifSoundPlay();
  platform::Sequence GiftGiven();
  void collect(int multiplier);
};

}  // namespace game
