/*
 * Shows the saved sound and vibration settings and lets the player flip them. Both toggles take
 * one path: store the flipped value in GameData, then call refresh, which reads the settings back
 * and updates the pictures, the background music's volume and the buzz. The panel keeps no copy of
 * either setting, so what it shows comes from GameData.
 */
#include "game_flow/settings_panel.h"

#include "game_flow/game_data.h"
#include "game_flow/sound_manager.h"
#include "game_flow/vibration.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/outside/device.h"
#include "platform/scene/audio_source.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace platform;

void BttonsOnOff::Reflect(FieldVisitor& v) {
  v("OnState", OnState);
  v("OffState", OffState);
}

void BttonsOnOff::Show(bool on) const {
  if (OnState) OnState->SetActive(on);
  if (OffState) OffState->SetActive(!on);
}

void SettingsPanel::Reflect(FieldVisitor& v) {
  v("_Vibration", _Vibration);
  v("Music", Music);
}

void SettingsPanel::Start() { refresh(); }

void SettingsPanel::refresh() {
  _Vibration.Show(GameData::Vibration() == 1);
  Music.Show(GameData::SoundVolume() == 1);
  // Music is muted through its volume alone; without a sound player or a music source this step is
  // skipped.
  SoundManager* sound = SoundManager::Instance();
  if (sound && sound->BgSound) sound->BgSound->volume = GameData::SoundVolume() == 1 ? 1.0f : 0.0f;
  // The device's buzz is short enough to run its course; the new one follows it.
  Vibration::Vibrate(kRefreshBuzz);
}

void SettingsPanel::showSettings() { gameObject()->SetActive(true); }

void SettingsPanel::close() { gameObject()->SetActive(false); }

void SettingsPanel::VibBtn() {
  // Stored before refresh, so switching vibration on is answered by a buzz and switching it off is
  // not.
  GameData::SetVibration(GameData::Vibration() == 1 ? 0 : 1);
  refresh();
}

void SettingsPanel::SoundBtn() {
  GameData::SetSoundVolume(GameData::SoundVolume() == 1 ? 0 : 1);
  refresh();
}

void SettingsPanel::PrivacyPolicyLink() {
  if (AdsManager* ads = AdsManager::Instance()) Devices::Current().OpenLink(ads->PrivacyPolicy);
}

AISLE_REGISTER_COMPONENT(SettingsPanel)
AISLE_SCENE_METHOD(SettingsPanel, showSettings)
AISLE_SCENE_METHOD(SettingsPanel, close)
AISLE_SCENE_METHOD(SettingsPanel, VibBtn)
AISLE_SCENE_METHOD(SettingsPanel, SoundBtn)
AISLE_SCENE_METHOD(SettingsPanel, PrivacyPolicyLink)

}  // namespace game
