/*
 * Empties a bar from full over five seconds each time the screen is enabled, and offers two ways
 * on. Skip revives the player within the running scene, while Retry reports a restart and loads
 * the same scene again. The countdown itself only draws the bar.
 */
#include "game_flow/fail_screen.h"

#include <algorithm>

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "platform/ui/button.h"
#include "platform/core/fields.h"
#include "platform/core/scene_event.h"
#include "platform/content/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/ui_graphics.h"
#include "services/analytics/analytics_manager.h"

namespace game {

using namespace platform;

void FailScreen::Reflect(FieldVisitor& v) {
  v("Bar", Bar);
  v("Behavior", Behavior);
  v("RewardBtn", RewardBtn);
  v("NormalBtn", NormalBtn);
  v("VideoBtnTxt", VideoBtnTxt);
  v("TitleTxt", TitleTxt);
}

void FailScreen::OnEnable() { routine = StartSequence(countdown()); }

Sequence FailScreen::countdown() {
  float t = 0;
  while (t < 1) {
    // Dividing by 5 makes t grow from 0 to 1 in five seconds; the last step may pass 1.
    t += Time::deltaTime() / 5;
    // The curve may leave the 0 to 1 range, so its value is clamped before being inverted: 0.25
    // gives a fill of 0.75.
    float c = std::clamp(Behavior.Evaluate(t), 0.0f, 1.0f);
    if (Bar) Bar->setFillAmount(1 - c);
    co_await NextFrame();
  }
}

void FailScreen::setBtnTxt(const std::string& txt, const std::string& titile) {
  if (VideoBtnTxt) VideoBtnTxt->text = txt;
  if (TitleTxt) TitleTxt->text = titile;
}

void FailScreen::Skip() {
  if (GameManager* manager = GameManager::Instance()) manager->Revive();
}

void FailScreen::Retry() {
  AnalyticsManager::SendCustomEvent(AnalyticsType::GameData,
                                    {"LVL_" + std::to_string(GameData::VisibleLevelId() + 1), "Restart"});
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadScene(scenes.activeIndex());
}

AISLE_REGISTER_COMPONENT(FailScreen)
AISLE_SCENE_METHOD(FailScreen, Skip)
AISLE_SCENE_METHOD(FailScreen, Retry)

}  // namespace game
