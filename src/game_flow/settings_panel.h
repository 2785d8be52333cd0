#pragma once
// The settings panel: two on/off buttons, for the sound and for vibration, each showing the picture
// of its setting, and a link to the privacy policy. A toggle is saved at once; the music follows the
// sound setting and a short buzz answers each refresh (silent while vibration is off).

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class GameObject;
}

namespace game {

// An on/off button's two pictures; the one for the current setting shows.
struct BttonsOnOff {
  platform::Ref<platform::GameObject> OnState;
  platform::Ref<platform::GameObject> OffState;

  void Reflect(platform::FieldVisitor& v);
  void Show(bool on) const;
};

class SettingsPanel : public platform::Component {
  AISLE_COMPONENT(SettingsPanel)

 public:
  BttonsOnOff _Vibration;
  BttonsOnOff Music;

  // How long the buzz of a refresh lasts, in milliseconds.
  static constexpr int kRefreshBuzz = 50;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  // Button handlers.
  void showSettings();
  void close();
  void VibBtn();
  void SoundBtn();
  void PrivacyPolicyLink();

 private:
  void refresh();
};

}  // namespace game
