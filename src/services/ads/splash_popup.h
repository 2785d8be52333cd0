#pragma once
// SplashPopup: the ads module's own privacy-policy gate. Until the player accepts the policy it
// shows the policy panel; once accepted (remembered across runs) it starts the ad networks, hides
// the panel and tells the scene's listeners.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_event.h"

namespace platform {
class UIRect;
}

namespace game {

class SplashPopup : public platform::Component {
  AISLE_COMPONENT(SplashPopup)

 public:
  platform::Ref<platform::UIRect> PolicyPanel;
  platform::SceneEvent OnPolicyAccept;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  // The panel's buttons.
  void Accept();
  void VisitWebsite();

 private:
  void OnPolicyAccepted();
};

}  // namespace game
