#pragma once
// NoInternetPopup: blocks the game while the device has no internet. Each time the component is
// enabled and each time a scene loads it checks the connection (not in the program's first 3 s of
// real time, and only while the remote setting ShowInternetPopup is on): offline, it shows `Popup`,
// hides the banners and reports "NotFound"; online it reports "Found". The popup's retry button
// closes it once the internet is back, bringing the banners back as they were.
//
// While the popup shows, game time stops when `PauseTimeScale` is set, and the sources that were
// playing are muted when `MuteAudioListner` is set (and unmuted again when it closes).

#include <vector>

#include "platform/scene/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace game {

class NoInternetPopup : public platform::Component {
  AISLE_COMPONENT(NoInternetPopup)

 public:
  platform::Ref<platform::GameObject> Popup;
  bool PauseTimeScale = true;
  bool MuteAudioListner = true;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;

  void Check();
  void Retry();

 private:
  void show(bool value);

  bool subscribed = false;
  std::vector<platform::Ref<platform::AudioSource>> muted;
};

}  // namespace game
