/*
 * Runs the opening screen as a small state machine around the stored policy consent. startStep
 * shows either the policy panel or the loading panel; Accept stores the consent and calls
 * startStep again, which then takes the loading branch. That branch starts the ad networks and a
 * timed sequence, whose last act is to choose and load the next scene.
 */
#include "game_flow/splash.h"

#include "game_flow/game_data.h"
#include "platform/content/scene_manager.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/time.h"
#include "platform/outside/device.h"
#include "platform/outside/outside_services.h"
#include "platform/ui/ui_graphics.h"
#include "services/ads/ad_network_base.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace platform;

void Splash::Reflect(FieldVisitor& v) {
  v("PP", PP);
  v("Loading", Loading);
  v("FillBar", FillBar);
}

void Splash::Start() { startStep(); }

void Splash::startStep() {
  if (GameData::PP() != 0) {
    SetShown(PP, false);
    SetShown(Loading, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->Initialize_AdNetworks();
    StartSequence("Loading", loadingSequence());
  } else {
    SetShown(PP, true);
    SetShown(Loading, false);
    // Nothing here clears this flag, so it is still set when Accept goes on to start the ad
    // networks.
    AdConstants::IsFirstOpen = true;
  }
}

void Splash::Accept() {
  GameData::SetPP(1);
  startStep();
}

void Splash::PrivacyPolicy() {
  if (AdsManager* ads = AdsManager::Instance()) Devices::Current().OpenLink(ads->PrivacyPolicy);
}

Sequence Splash::loadingSequence() {
  co_await WaitForSeconds{0.2f};
  Devices::Current().WarmUpShaders();
  float t = 0;
  // The bar is driven by time, not by loading progress: at 0.25 per second it fills in about 4
  // seconds.
  while (t < 1) {
    t += Time::deltaTime() * 0.25f;
    if (FillBar) FillBar->setFillAmount(t);
    co_await NextFrame{};
  }
  co_await WaitForSeconds{0.2f};
  ABTestLvlLoad();
}

void Splash::ABTestLvlLoad() {
  // The A/B test's level order as the progression service holds it now, else the one stored.
  GameData::SetLevelOrder(Services::Progression().RemoteValue("LevelOrder", GameData::LevelOrder()));
  // With no level order, a player at level 3 goes one scene up; one with both numbers at 0 goes
  // two up, as does everyone while an order is held.
  const bool progress = GameData::LevelNo() != 0 || GameData::SubLevelNo() != 0;
  SceneManager& scenes = SceneManager::Instance();
  // The level map stands one scene above the splash, the gameplay scene two.
  scenes.LoadSceneAsync(scenes.activeIndex() + (!GameData::HasLevelOrder() && progress ? 1 : 2));
}

AISLE_REGISTER_COMPONENT(Splash)
AISLE_SCENE_METHOD(Splash, Accept)
AISLE_SCENE_METHOD(Splash, PrivacyPolicy)

}  // namespace game
