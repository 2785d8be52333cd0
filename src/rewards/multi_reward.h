#pragma once
// The result screen's reward multipliers, both paying the level's earnings (GameManager's
// TempTotalCash) with a coin flight.
// - MultiReward_OnVideo: an indicator slides to and fro over a scale of x2, x3, x5 (x5 in the
//   middle third of the scale, x3 in the next, x2 at the ends). Asking for the video stops it; if
//   the video pays, the earnings are paid times the multiplier under it and the scene reloads 3 s
//   later; if it does not pay within 3 s, the indicator moves on.
// - MultiRewardOnVideo: a fixed multiplier for a video, or the plain earnings, while a bar empties
//   over 5 s (it only shows the time); either goes on to the next level 3 s later.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/curves.h"

namespace platform {
class Button;
class Image;
class Text;
class Transform;
}  // namespace platform

namespace game {

class CoinsGenerator;

class MultiReward_OnVideo : public platform::Component {
  AISLE_COMPONENT(MultiReward_OnVideo)

 public:
  platform::Ref<platform::Transform> Indicator;
  float value = -1;  // the phase of the slide, -1 to 1
  float dir = 1;     // +1, -1, or 0 while stopped
  float speed = 1;
  float Distance = 300;  // the indicator's travel either side of the middle
  platform::AnimationCurve Behavior = platform::AnimationCurve::Linear(-1, -1, 1, 1);
  platform::Ref<platform::Text> AmountTxt, multipleText;
  float MaxDis = 300;  // the scale's half-width
  int multiply = 2;
  int PriceAmount = 0;
  platform::Ref<platform::Button> MultiBtn, NormalBtn;
  platform::Ref<CoinsGenerator> coinsGen;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

  void OnPressWatchVideo();
  void Rewarded();
  void Resume();
  void RestartLevel();

 private:
  int labelled_ = 0;  // the multiplier the labels show (0: not written since shown)
};

class MultiRewardOnVideo : public platform::Component {
  AISLE_COMPONENT(MultiRewardOnVideo)

 public:
  platform::Ref<platform::Image> Bar;
  platform::AnimationCurve Behavior = platform::AnimationCurve::Linear(0, 0, 1, 1);
  int multiply = 5;
  platform::Ref<platform::Button> MultiBtn, NormalBtn;
  platform::Ref<platform::Text> MultipleText, NoramlText;
  int PriceAmount = 0;
  platform::Ref<CoinsGenerator> coinsGen;
  platform::SequenceHandle routine;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  void Rewarded();
  void NormalReward();
  void RestartLevel();

 private:
  platform::Sequence countdown();
};

}  // namespace game
