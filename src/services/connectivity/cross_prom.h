#pragma once
// CrossProm: the badge that advertises another of the publisher's apps. Except on fit/fat levels
// it shows with the app's name and cycles through its pictures, a little punch of the icon every
// two seconds; a click reports "CrossPromo" "<Name>_Click" and opens the app's store page.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/ui_graphics.h"

namespace game {

class CrossProm : public platform::Component {
  AISLE_COMPONENT(CrossProm)

 public:
  std::string Name;
  platform::Ref<platform::Text> Txt;
  std::vector<std::string> IconsSp;  // picture names, shown in turn
  platform::Ref<platform::Image> icon;
  int i = 0;
  std::string URL;
  platform::Ref<platform::GameObject> Popup;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void promoClick();

 private:
  platform::Sequence Animate();
  void nextPicture();
};

}  // namespace game
