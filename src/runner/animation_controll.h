#pragma once
// AnimationControll: a button that plays its "Close" or "Pressed" animation and fires its event a
// moment later.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/scene_event.h"

namespace platform {
class Button;
}

namespace game {

enum class animTypes { Close, Pressed };

class AnimationControll : public platform::Component {
  AISLE_COMPONENT(AnimationControll)

 public:
  platform::Ref<platform::Button> btn;
  animTypes Anim = animTypes::Close;
  float delay = 0.3f;
  platform::SceneEvent OnDelayClick;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void OnDisable() override;

  void OnClick();
  void CloseOnly();
};

}  // namespace game

AISLE_ENUM_NAMES(game::animTypes, "Close", "Pressed")
