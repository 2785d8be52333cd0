#pragma once
// The welcome-back gift: a box whose amount grows by 50 with every visit ("WelcomeCounter" × 50).
// Collecting pays that amount in coins, or twice it through the double button; closing counts the
// visit and restarts the countdown (DayControler) after which the gift comes back.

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

class DayControler;

class WelcomeBack : public platform::Component {
  AISLE_COMPONENT(WelcomeBack)

 public:
  static constexpr int kPerVisit = 50;

  platform::Ref<platform::AudioSource> GifOpen, GifBurst;
  platform::Ref<platform::Animator> GiftBox;
  platform::Ref<platform::Transform> Gift_Give;
  platform::Ref<platform::GameObject> CoinGen;
  int GemCount = 0;
  platform::Ref<platform::Text> GemTxt;
  platform::Ref<DayControler> _DayControler;
  platform::Ref<platform::GameObject> AllBtns;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;

  void CollectClick();
  void Claim2X();
  // Shows the panel (for the countdown's finish).
  void Show();

 private:
  platform::Sequence opening();
  void close(float after, int multiplier);
};

}  // namespace game
