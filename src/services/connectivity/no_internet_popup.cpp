/*
 * Opens and closes the offline popup. Check, run on enabling and on scene loads, can open it but
 * does not close it when the connection returns; that is left to Retry. Both go through show,
 * which switches the panel, game time and sound together and keeps in muted what closing must
 * undo.
 */
#include "services/connectivity/no_internet_popup.h"

#include <string>

#include "platform/core/fields.h"
#include "platform/core/scene_event.h"
#include "platform/content/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "services/ads/ad_network_base.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_remote_settings.h"
#include "services/analytics/analytics_manager.h"
#include "services/common/data_base.h"

namespace game {

AISLE_REGISTER_COMPONENT(NoInternetPopup)
AISLE_SCENE_METHOD(NoInternetPopup, Retry)

void NoInternetPopup::Reflect(platform::FieldVisitor& v) {
  v("Popup", Popup);
  v("PauseTimeScale", PauseTimeScale);
  v("MuteAudioListner", MuteAudioListner);
}

void NoInternetPopup::Start() {
  // The listener is never removed, so a second Start must not add another, or each scene load
  // would check and report twice.
  if (subscribed) return;
  subscribed = true;
  // The scene manager keeps its listeners; this one goes quiet once the popup is gone.
  platform::Ref<NoInternetPopup> self(this);
  world().system<platform::SceneManager>().OnSceneLoaded([self](int) {
    if (self && self->isActiveAndEnabled()) self->Check();
  });
}

void NoInternetPopup::OnEnable() { Check(); }

void NoInternetPopup::Check() {
  // Leaves before anything is shown or reported, so a component enabled at launch gets its first
  // real check from a later scene load or enabling.
  if (platform::Time::realtimeSinceStartup() < 3) return;
  if (!DataBase<AdsRemoteSettings>::Instance().ShowInternetPopup) return;
  std::string result = "Found";
  if (!AdConstants::InternetAvailable()) {
    show(true);
    if (AdsManager* ads = AdsManager::Instance()) ads->HideAllBanners();
    result = "NotFound";
  }
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"Internet Check", result});
}

void NoInternetPopup::Retry() {
  // Sent for every press, including those that find the device still offline; "Closed" follows
  // only when the popup really closes.
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"Internet Check", "Retried"});
  if (!AdConstants::InternetAvailable()) return;
  show(false);
  if (AdsManager* ads = AdsManager::Instance()) ads->ResumeAllBanners();
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"Internet Check", "Closed"});
}

void NoInternetPopup::show(bool value) {
  if (Popup) Popup->SetActive(value);
  if (PauseTimeScale) platform::Time::setTimeScale(value ? 0.0f : 1.0f);
  if (!MuteAudioListner) return;
  if (value) {
    for (platform::AudioSource* source : world().FindObjectsOfType<platform::AudioSource>(true)) {
      // Sources that were already muted are left out of the list, so closing does not unmute them.
      // This also keeps a repeated show(true), as when a scene loads while offline, from listing a
      // source twice.
      if (source->mute) continue;
      source->mute = true;
      muted.emplace_back(source);
    }
  } else {
    for (const auto& source : muted) {
      // A source may have been destroyed while the popup was up, for example by a scene load.
      if (source) source->mute = false;
    }
    muted.clear();
  }
}

}  // namespace game
