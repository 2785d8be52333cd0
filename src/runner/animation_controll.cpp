/*
 * Answers a button click by playing an animation at once and invoking OnDelayClick after the
 * delay; CloseOnly gives the animation without the event.
 */
#include "runner/animation_controll.h"

#include "platform/scene/animator.h"
#include "platform/ui/button.h"
#include "platform/core/game_object.h"

namespace game {

using namespace platform;

namespace {
constexpr const char* kDelayedClick = "OnDelayClick";
}

void AnimationControll::Reflect(FieldVisitor& v) {
  v("btn", btn);
  v("Anim", Anim);
  v("delay", delay);
  v("OnDelayClick", OnDelayClick);
}

void AnimationControll::Start() {
  Button* button = GetComponent<Button>();
  if (!button) button = btn.get();
  if (!button) return;
  // The listener holds a Ref and checks it, so a click after this component is gone does nothing.
  button->onClick.AddListener([self = Ref<AnimationControll>(this)] {
    if (self) self->OnClick();
  });
}

void AnimationControll::OnClick() {
  CloseOnly();
  Invoke(kDelayedClick, delay, [this] { OnDelayClick.Invoke(); });
}

void AnimationControll::CloseOnly() {
  if (Animator* animator = GetComponent<Animator>()) animator->Play(Anim == animTypes::Close ? "Close" : "Pressed");
}

// Drops a click still waiting, so its event does not fire once the component is disabled.
void AnimationControll::OnDisable() { CancelInvoke(kDelayedClick); }

AISLE_REGISTER_COMPONENT(AnimationControll)
AISLE_SCENE_METHOD(AnimationControll, OnClick)
AISLE_SCENE_METHOD(AnimationControll, CloseOnly)

}  // namespace game
