#pragma once
// The next-unlock panel of the menu: the venue the player is working towards, whose icon fills as
// levels are completed (from one fraction to another, looked up by the number of levels completed),
// with a pop-up when it is full. Past the end of its table the panel gives way to the logo.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/curves.h"
#include "platform/maths/enum_names.h"
#include "platform/maths/math.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

enum class fillBarType { Island = 0, City = 1, beach = 2, building = 3, eiffel_tower = 4, none = 5 };

}  // namespace game

AISLE_ENUM_NAMES(game::fillBarType, "Island", "City", "beach", "building", "eiffel_tower", "none")

namespace game {

struct barFillingType {
  fillBarType Bar_Type = fillBarType::none;
  std::string Icon;  // the picture of this kind

  void Reflect(platform::FieldVisitor& v);
};

struct NextUnlockAdapter {
  fillBarType Bar_Type = fillBarType::none;
  platform::Vec2 MinMax{0, 1};  // the fill to start from and the one to reach, each 0 to 1

  void Reflect(platform::FieldVisitor& v);
};

class NextUnlock : public platform::Component {
  AISLE_COMPONENT(NextUnlock)

 public:
  platform::Ref<platform::GameObject> Logo;
  std::vector<barFillingType> Data;
  platform::AnimationCurve Behavior = platform::AnimationCurve::Linear(0, 0, 1, 1);
  platform::Ref<platform::Image> BG_Icon, Main_Icon, Pop_Icon;
  platform::Ref<platform::GameObject> PopUp;
  platform::Ref<platform::Text> Percent;
  std::vector<NextUnlockAdapter> Next_Unlock;  // one row per number of levels completed
  NextUnlockAdapter tempNext;
  barFillingType currentData;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  void Anim(const NextUnlockAdapter& row);
  void getCurrentData(fillBarType type);

 private:
  platform::Sequence animate(float from, float to);
};

}  // namespace game
