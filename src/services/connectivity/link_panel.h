#pragma once
// LinkPanel: shows `PanelToLink` only to players who already have progress (a level or sub-level
// number that is not 0), and hides it while the component is disabled.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace game {

class LinkPanel : public platform::Component {
  AISLE_COMPONENT(LinkPanel)

 public:
  platform::Ref<platform::GameObject> PanelToLink;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
