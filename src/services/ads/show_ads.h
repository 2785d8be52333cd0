#pragma once
// Scene components through which buttons and screens ask for ads without code.
// - ShowAds: asks for an interstitial at `Placement` when enabled; on an object with a button, the
//   first enabling instead makes every click ask for one, and later enablings ask at once too.
// - ShowRewardedAd: its button asks for a rewarded video at [Panel, Location] (with `customPanel`,
//   Panel is the current level type's name followed by "_Ending"); the reward raises OnRewarded.
// - RewardedAdAdapter: CallRewardedAd asks for a rewarded video at ["Reward Adapter"]; the reward
//   raises OnRewardComplete.

#include <string>

#include "platform/ui/button.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_event.h"

namespace game {

class ShowAds : public platform::Component {
  AISLE_COMPONENT(ShowAds)

 public:
  std::string Placement;
  bool flag = true;
  platform::Ref<platform::Button> btn;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  void request();
};

class ShowRewardedAd : public platform::Component {
  AISLE_COMPONENT(ShowRewardedAd)

 public:
  bool customPanel = false;
  std::string Panel;
  std::string Location;
  platform::SceneEvent OnRewarded;
  platform::SceneEvent OnFail;  // kept for the scenes that wire it; never raised

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void ShowRewarded();
};

class RewardedAdAdapter : public platform::Component {
  AISLE_COMPONENT(RewardedAdAdapter)

 public:
  platform::SceneEvent OnRewardComplete;

  void Reflect(platform::FieldVisitor& v) override;
  void CallRewardedAd();
};

}  // namespace game
