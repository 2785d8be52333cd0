/*
 * Runs the beauty bar in two smoothing stages. Update_Score tweens BeautyScore toward its new
 * target, and Update eases the bar's fill after BeautyScore frame by frame, then places the heart
 * icon from that fill. Update leaves the bar alone until SetBeautyBar has set CanBeautyBarWork,
 * though scores given earlier still count.
 */
#include "runner/player_references.h"

#include "pickups/cash_controller.h"
#include "platform/core/game_object.h"
#include "platform/maths/math.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/scene/tween.h"
#include "platform/ui/ui_graphics.h"
#include "runner/dress_up/update_dress.h"
#include "runner/dress_up/update_dress.h"

namespace game {

using namespace platform;

void PlayerReferences::Reflect(FieldVisitor& v) {
  v("anim", anim);
  v("MovingCamera", MovingCamera);
  v("FinishCamera", FinishCamera);
  v("cashController", cashController);
  v("_UpdateDress", _UpdateDress);
  v("_UpdateDress", _UpdateDress);
  v("GroomMakeoverThings", GroomMakeoverThings);
  v("RunningController", RunningController);
  v("HeartBar", HeartBar);
  v("Rays", Rays);
  v("BarFill", BarFill);
  v("heartIcon", heartIcon);
  v("haveSquad", haveSquad);
  v("BeautyScore", BeautyScore);
  v("CanBeautyBarWork", CanBeautyBarWork);
}

void PlayerReferences::SetBeautyBar() {
  CanBeautyBarWork = true;
  if (HeartBar) HeartBar->SetActive(true);
  if (Rays) Rays->SetActive(false);
  if (BarFill) BarFill->setFillAmount(0);
}

void PlayerReferences::Update() {
  if (!CanBeautyBarWork || !BarFill) return;
  // The fill covers a fraction of the remaining gap, 3 * deltaTime: at 0.02 s a frame that is 6%,
  // so it slows as it nears the score.
  float fill = math::Lerp(BarFill->fillAmount(), BeautyScore, 3 * Time::deltaTime());
  BarFill->setFillAmount(fill);
  // The icon's height follows the eased fill, not the score: fill 0 gives -110, 0.5 gives 0 and 1
  // gives 110.
  if (heartIcon) heartIcon->setLocalPosition(Vec3(0, math::Lerp(-110.0f, 110.0f, fill), 0));
}

void PlayerReferences::Update_Score(float score) {
  float from = BeautyScore;
  BeautyScore = BeautyScore + score / 10;
  // With BeautyScore 0.9 and score 2 the sum is 1.1, so the tween runs from 0.9 to a target of 1.
  // The rays are decided from this target at once, without waiting for the tween.
  float target = math::Clamp01(BeautyScore);
  Tween::Float(from, target, 0.5f, [this](float value) { BeautyScore = value; }).SetTarget(this);
  // TODO: when the rig has a squad, squad.Update_Crowd(target * 10).
  if (Rays) Rays->SetActive(target >= 0.95f);
}

AISLE_REGISTER_COMPONENT(PlayerReferences)

}  // namespace game
