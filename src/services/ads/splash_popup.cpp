/*
 * Gates the ad networks behind the policy: Start, for a player who accepted earlier, and Accept,
 * for one who does so now, both end in OnPolicyAccepted. Until one of them gets there, nothing
 * here starts the networks.
 */
#include "services/ads/splash_popup.h"

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/outside/device.h"
#include "platform/ui/ui_rect.h"
#include "services/ads/ad_network_base.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace platform;

void SplashPopup::Reflect(FieldVisitor& v) {
  v("PolicyPanel", PolicyPanel);
  v("OnPolicyAccept", OnPolicyAccept);
}

void SplashPopup::Start() {
  if (AdConstants::PolicyAccepted()) {
    OnPolicyAccepted();
  } else if (PolicyPanel) {
    PolicyPanel->gameObject()->SetActive(true);
  }
}

void SplashPopup::Accept() {
  AdConstants::AcceptPolicy();
  OnPolicyAccepted();
}

void SplashPopup::VisitWebsite() {
  if (AdsManager* ads = AdsManager::Instance()) Devices::Current().OpenLink(ads->PrivacyPolicy);
}

// The networks are asked to start before the listeners hear of it. Without an ads manager the
// panel still closes and the listeners still run.
void SplashPopup::OnPolicyAccepted() {
  if (AdsManager* ads = AdsManager::Instance()) ads->Initialize_AdNetworks();
  if (PolicyPanel) PolicyPanel->gameObject()->SetActive(false);
  OnPolicyAccept.Invoke();
}

AISLE_REGISTER_COMPONENT(SplashPopup)
AISLE_SCENE_METHOD(SplashPopup, Accept)
AISLE_SCENE_METHOD(SplashPopup, VisitWebsite)

}  // namespace game
