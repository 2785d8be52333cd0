#pragma once
// LevelId_Text: a label that shows the number of the level the player is on (or one a fixed offset
// from it), after a text of its own: "LEVEL 07". Numbers up to 9 show with a leading 0.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Text;
}

namespace game {

class LevelId_Text : public platform::Component {
  AISLE_COMPONENT(LevelId_Text)

 public:
  int offset = 0;
  std::string PreString;
  platform::Ref<platform::Text> txt;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  // PreString and level number n, two digits up to 9: ("LEVEL ", 9) gives "LEVEL 09".
  static std::string Label(const std::string& preString, int n);
};

}  // namespace game
