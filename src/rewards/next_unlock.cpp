#include "rewards/next_unlock.h"

#include "game_flow/game_data.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/ui_graphics.h"

namespace game {

using namespace platform;

void barFillingType::Reflect(FieldVisitor& v) {
  v("Bar_Type", Bar_Type);
  v("Icon", Icon);
}

void NextUnlockAdapter::Reflect(FieldVisitor& v) {
  v("Bar_Type", Bar_Type);
  v("MinMax", MinMax);
}

void NextUnlock::Reflect(FieldVisitor& v) {
  v("Logo", Logo);
  v("Data", Data);
  v("Behavior", Behavior);
  v("BG_Icon", BG_Icon);
  v("Main_Icon", Main_Icon);
  v("Pop_Icon", Pop_Icon);
  v("PopUp", PopUp);
  v("Percent", Percent);
  v("Next_Unlock", Next_Unlock);
}

void NextUnlock::OnEnable() {
  const int completed = GameData::VisibleLevelId();
  if (completed < 0 || completed >= static_cast<int>(Next_Unlock.size())) {
    gameObject()->SetActive(false);
    if (Logo) Logo->SetActive(true);
    return;
  }
  tempNext = Next_Unlock[static_cast<size_t>(completed)];
  if (Logo) Logo->SetActive(false);
  Anim(tempNext);
  if (PopUp) PopUp->SetActive(false);
}

void NextUnlock::Anim(const NextUnlockAdapter& row) {
  getCurrentData(row.Bar_Type);
  for (const Ref<Image>& icon : {BG_Icon, Main_Icon, Pop_Icon}) {
    if (icon) icon->sprite = currentData.Icon;
  }
  StartSequence(animate(row.MinMax.x, row.MinMax.y));
}

void NextUnlock::getCurrentData(fillBarType type) {
  for (const barFillingType& kind : Data) {
    if (kind.Bar_Type == type) {
      currentData = kind;
      return;
    }
  }
}

Sequence NextUnlock::animate(float from, float to) {
  if (Main_Icon) Main_Icon->setFillAmount(from);
  co_await WaitForSeconds(1);
  float t = 0;
  do {
    t += 0.5f * Time::deltaTime();
    const float amount = math::LerpUnclamped(from, to, Behavior.Evaluate(t));
    if (Main_Icon) Main_Icon->setFillAmount(amount);
    if (Percent) Percent->text = std::to_string(static_cast<int>(amount * 100)) + "%";
    co_await NextFrame();
  } while (t < 1);
  if (to != 1) co_return;
  if (PopUp) PopUp->SetActive(true);
  co_await WaitForSeconds(1);
  if (Percent) Percent->gameObject()->SetActive(false);
}

AISLE_REGISTER_COMPONENT(NextUnlock)

}  // namespace game
