/*
 * Runs the promotion badge. Start decides once whether it shows; from then on Animate punches the
 * icon and the end of each punch calls nextPicture, which keeps its place in the list in i.
 */
#include "services/connectivity/cross_prom.h"

#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"
#include "platform/outside/device.h"
#include "platform/core/fields.h"
#include "platform/core/scene_event.h"
#include "platform/core/transform.h"
#include "platform/scene/tween.h"
#include "services/analytics/analytics_manager.h"

namespace game {

AISLE_REGISTER_COMPONENT(CrossProm)
AISLE_SCENE_METHOD(CrossProm, promoClick)

void CrossProm::Reflect(platform::FieldVisitor& v) {
  v("Name", Name);
  v("Txt", Txt);
  v("IconsSp", IconsSp);
  v("icon", icon);
  v("i", i);
  v("URL", URL);
  v("Popup", Popup);
}

void CrossProm::Start() {
  GameManager* manager = GameManager::Instance();
  // With no manager or no current level the level type is unknown, and the badge is shown.
  const LevelProperties* level = manager ? manager->CurrentLevel() : nullptr;
  if (level && level->_LevelType == LevelProperties::LevelType::FitFat) {
    if (Popup) Popup->SetActive(false);
    return;
  }
  if (Popup) Popup->SetActive(true);
  if (Txt) Txt->text = Name;
  // Begins at the first picture, whatever value the scene gave i.
  i = 0;
  StartSequence("Animate", Animate());
}

platform::Sequence CrossProm::Animate() {
  while (true) {
    if (icon) {
      // The tween can finish after this component is gone; the Ref lets its callback notice that
      // and do nothing.
      platform::Ref<CrossProm> self(this);
      platform::Tween::PunchScale(icon->transform(), platform::Vec3(-0.3f, -0.3f, -0.3f), 0.3f, 2, 1)
          .OnComplete([self] {
            if (self) self->nextPicture();
          });
    }
    co_await platform::WaitForSeconds{2};
  }
}

void CrossProm::nextPicture() {
  if (IconsSp.empty() || !icon) return;
  // The index is a public field, so a value outside the list is brought back to 0 before use. With
  // three pictures it runs 0, 1, 2, 0; the empty test above also keeps the remainder below from
  // dividing by zero.
  if (i < 0 || i >= static_cast<int>(IconsSp.size())) i = 0;
  icon->sprite = IconsSp[static_cast<size_t>(i)];
  i = (i + 1) % static_cast<int>(IconsSp.size());
}

void CrossProm::promoClick() {
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"CrossPromo", Name + "_Click"});
  platform::Devices::Current().OpenLink(URL);
}

}  // namespace game
