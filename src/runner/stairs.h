#pragma once
// A row of coloured, labelled steps ("X 1", "X 1.1", ...). Fold lowers every step standing above a
// height down to it over one second, the last step coming to rest a little higher.

#include <vector>

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/maths/curves.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
class TextLabel;
class Transform;
}  // namespace platform

namespace game {

struct stairsData {
  platform::Ref<platform::GameObject> obj;
  platform::Color _color;
  platform::Ref<platform::TextLabel> txt;
  float InitHeight = 0;

  void Reflect(platform::FieldVisitor& v);
};

class Stairs : public platform::Component {
  AISLE_COMPONENT(Stairs)

 public:
  std::vector<stairsData> Data;
  std::vector<platform::Ref<platform::Transform>> all;
  platform::Gradient col;

  void Reflect(platform::FieldVisitor& v) override;

  // Authoring: one entry per step, coloured along the gradient and labelled "X 1", "X 1.1", ...
  void FillData();

  void Fold(float height);

 private:
  platform::Sequence fold(float height);
};

}  // namespace game
