#include "rewards/multi_reward.h"

#include <cmath>
#include <string>

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "platform/content/scene_manager.h"
#include "platform/core/fields.h"
#include "platform/core/scene_event.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/maths/math.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"
#include "rewards/sliding_indicator.h"
#include "services/analytics/analytics_manager.h"

namespace game {

using namespace platform;

namespace {

int earnings() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->TempTotalCash : 0;
}

void interactable(const Ref<Button>& button, bool on) {
  if (button) button->interactable = on;
}

void flyCoins(const Ref<CoinsGenerator>& generator) {
  if (generator) generator->Generate(nullptr, -1);
}

void sendMultiRewardEvent() {
  AnalyticsManager::SendCustomEvent(AnalyticsType::GameData,
                                    {"LVL_" + std::to_string(GameData::VisibleLevelId()), "MultiReward"});
}

}  // namespace

void MultiReward_OnVideo::Reflect(FieldVisitor& v) {
  v("Indicator", Indicator);
  v("speed", speed);
  v("Distance", Distance);
  v("Behavior", Behavior);
  v("AmountTxt", AmountTxt);
  v("multipleText", multipleText);
  v("MaxDis", MaxDis);
  v("MultiBtn", MultiBtn);
  v("NormalBtn", NormalBtn);
  v("coinsGen", coinsGen);
}

void MultiReward_OnVideo::OnEnable() {
  value = -1;
  dir = 1;
  PriceAmount = earnings();
  labelled_ = 0;
}

void MultiReward_OnVideo::Update() {
  if (dir == 0) return;
  const float x = SlideIndicator(value, dir, speed, Behavior, Distance, Indicator);
  const float away = std::abs(x);
  multiply = away < MaxDis / 3 ? 5 : away < MaxDis * 2 / 3 ? 3 : 2;
  if (multiply == labelled_) return;
  labelled_ = multiply;
  if (AmountTxt) AmountTxt->text = "+" + std::to_string(multiply * PriceAmount);
  if (multipleText) multipleText->text = "X" + std::to_string(multiply);
}

void MultiReward_OnVideo::OnPressWatchVideo() {
  dir = 0;
  Invoke("Resume", 3, [this] { Resume(); });
}

void MultiReward_OnVideo::Resume() { dir = 1; }

void MultiReward_OnVideo::Rewarded() {
  dir = 0;
  CancelInvoke("Resume");
  Payouts::Pay("MultiReward", PriceAmount, multiply);
  interactable(MultiBtn, false);
  interactable(NormalBtn, false);
  flyCoins(coinsGen);
  sendMultiRewardEvent();
  Invoke("RestartLevel", 3, [this] { RestartLevel(); });
}

void MultiReward_OnVideo::RestartLevel() {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadScene(scenes.activeIndex());
}

void MultiRewardOnVideo::Reflect(FieldVisitor& v) {
  v("Bar", Bar);
  v("Behavior", Behavior);
  v("multiply", multiply);
  v("MultiBtn", MultiBtn);
  v("NormalBtn", NormalBtn);
  v("MultipleText", MultipleText);
  v("NoramlText", NoramlText);
  v("coinsGen", coinsGen);
}

void MultiRewardOnVideo::OnEnable() {
  interactable(MultiBtn, true);
  interactable(NormalBtn, true);
  PriceAmount = earnings();
  if (MultipleText) MultipleText->text = std::to_string(PriceAmount * multiply);
  if (NoramlText) NoramlText->text = std::to_string(PriceAmount);
  routine = StartSequence(countdown());
}

Sequence MultiRewardOnVideo::countdown() {
  for (float t = 0; t < 1;) {
    t += Time::deltaTime() / 5;
    if (Bar) Bar->setFillAmount(math::Lerp(1.0f, 0.0f, Behavior.Evaluate(t)));
    co_await NextFrame();
  }
}

void MultiRewardOnVideo::Rewarded() {
  StopSequence(routine);
  Payouts::Pay("MultiReward", PriceAmount, multiply);
  interactable(MultiBtn, false);
  interactable(NormalBtn, false);
  flyCoins(coinsGen);
  sendMultiRewardEvent();
  Invoke("RestartLevel", 3, [this] { RestartLevel(); });
}

void MultiRewardOnVideo::NormalReward() {
  Payouts::Pay("NormalReward", PriceAmount);
  interactable(NormalBtn, false);
  flyCoins(coinsGen);
  Invoke("RestartLevel", 3, [this] { RestartLevel(); });
}

void MultiRewardOnVideo::RestartLevel() {
  if (GameManager* manager = GameManager::Instance()) manager->NextLevel();
}

AISLE_REGISTER_COMPONENT(MultiReward_OnVideo)
AISLE_REGISTER_COMPONENT(MultiRewardOnVideo)
AISLE_SCENE_METHOD(MultiReward_OnVideo, OnPressWatchVideo)
AISLE_SCENE_METHOD(MultiReward_OnVideo, Rewarded)
AISLE_SCENE_METHOD(MultiRewardOnVideo, Rewarded)
AISLE_SCENE_METHOD(MultiRewardOnVideo, NormalReward)

}  // namespace game
