/*
 * Lets scene objects ask AdsManager for ads, from a button click, from being enabled or through a
 * scene method. ShowAds asks for interstitials; the other two ask for rewarded videos and raise
 * their scene event when the reward callback runs. Without an AdsManager the requests do nothing.
 */
#include "services/ads/show_ads.h"

#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"
#include "platform/core/fields.h"
#include "services/ads/ads_manager.h"

namespace game {

using platform::Ref;

AISLE_REGISTER_COMPONENT(ShowAds)
AISLE_REGISTER_COMPONENT(ShowRewardedAd)
AISLE_REGISTER_COMPONENT(RewardedAdAdapter)
AISLE_SCENE_METHOD(ShowRewardedAd, ShowRewarded)
AISLE_SCENE_METHOD(RewardedAdAdapter, CallRewardedAd)

void ShowAds::Reflect(platform::FieldVisitor& v) {
  v("Placement", Placement);
  v("flag", flag);
}

void ShowAds::OnEnable() {
  btn = GetComponent<platform::Button>();
  // Without a button, or with flag off, enabling is itself the request. Otherwise the click is
  // hooked up and flag turned off, so a later enable adds no second listener.
  if (!btn || !flag) {
    request();
    return;
  }
  Ref<ShowAds> self(this);
  btn->onClick.AddListener([self] {
    if (self) self->request();
  });
  flag = false;
}

void ShowAds::request() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial({Placement});
}

void ShowRewardedAd::Reflect(platform::FieldVisitor& v) {
  v("customPanel", customPanel);
  v("Panel", Panel);
  v("Location", Location);
  v("OnRewarded", OnRewarded);
  v("OnFail", OnFail);
}

void ShowRewardedAd::Start() {
  platform::Button* button = GetComponent<platform::Button>();
  if (!button) return;
  Ref<ShowRewardedAd> self(this);
  button->onClick.AddListener([self] {
    if (self) self->ShowRewarded();
  });
}

void ShowRewardedAd::ShowRewarded() {
  GameManager* manager = GameManager::Instance();
  // Replaces the scene's Panel text on each request, preferring the current level's type to the
  // manager's; a type named "X" gives "X_Ending".
  if (customPanel && manager) {
    const LevelProperties* level = manager->CurrentLevel();
    Panel = std::string(LevelTypeName(level ? level->_LevelType : manager->_LevelType)) + "_Ending";
  }
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  Ref<ShowRewardedAd> self(this);
  // The reward may come after this object is gone, and then the event is not raised.
  ads->ShowRewarded([self] {
    if (self) self->OnRewarded.Invoke();
  }, {Panel, Location});
}

void RewardedAdAdapter::Reflect(platform::FieldVisitor& v) { v("OnRewardComplete", OnRewardComplete); }

void RewardedAdAdapter::CallRewardedAd() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  Ref<RewardedAdAdapter> self(this);
  ads->ShowRewarded([self] {
    if (self) self->OnRewardComplete.Invoke();
  }, {"Reward Adapter"});
}

}  // namespace game
