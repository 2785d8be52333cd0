#pragma once
// The fail screen: a revive button labelled by whoever failed the level, a title, and a five-second
// countdown bar.

#include <string>

#include "platform/core/component.h"
#include "platform/maths/curves.h"
#include "platform/core/object.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace game {

class FailScreen : public platform::Component {
  AISLE_COMPONENT(FailScreen)

 public:
  platform::Ref<platform::Image> Bar;
  platform::AnimationCurve Behavior;
  platform::Ref<platform::Button> RewardBtn, NormalBtn;
  platform::Ref<platform::Text> VideoBtnTxt, TitleTxt;
  platform::SequenceHandle routine;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  void setBtnTxt(const std::string& txt, const std::string& titile);
  void Skip();
  void Retry();

 private:
  platform::Sequence countdown();
};

}  // namespace game
