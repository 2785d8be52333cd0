#pragma once
// Demo: the level-navigation panel of a development build, for trying any level from the map: the
// next or the previous level, or the map again. Outside a development build it hides itself.

#include "platform/core/component.h"

namespace game {

class Demo : public platform::Component {
  AISLE_COMPONENT(Demo)

 public:
  void Awake() override;

  // Button handlers; each goes back to the level map.
  void Next();
  void Previous();
  void Reset();
};

}  // namespace game
