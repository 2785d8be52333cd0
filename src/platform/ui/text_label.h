#pragma once
// A text in the world, such as the value on a gate: the front end draws it at its object's
// position, turned to face the camera when `faceCamera` is set (else along the object's forward),
// placed about that point as `alignment` says (the same anchors as screen texts).

#include <string>

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/ui_graphics.h"

namespace platform {

class TextLabel : public Component {
  AISLE_COMPONENT(TextLabel)

 public:
  std::string text;
  Color color = Color::White();
  float fontSize = 1.0f;  // height of a line in world units, before the object's scale
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool faceCamera = true;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace platform
