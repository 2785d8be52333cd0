#pragma once
// Splash: the first screen of the game. On the very first run it asks the player to accept the
// privacy policy; once accepted (then and on every later run) it starts the ad networks, fills the
// loading bar and goes on to the level map, or straight into a level for a new player or while a
// remote level order is in force.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

namespace game {

class Splash : public platform::Component {
  AISLE_COMPONENT(Splash)

 public:
  platform::Ref<platform::GameObject> PP;       // the privacy-policy panel
  platform::Ref<platform::GameObject> Loading;  // the loading panel
  platform::Ref<platform::Image> FillBar;       // the loading bar, filled 0 to 1

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  // The policy panel's buttons.
  void Accept();
  void PrivacyPolicy();

 private:
  void startStep();
  platform::Sequence loadingSequence();
  void ABTestLvlLoad();
};

}  // namespace game
