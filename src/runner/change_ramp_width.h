#pragma once
// A lane narrowing: while the player is inside, she keeps to the half of the track she entered
// on, between 0.5 and 2 units from the middle, so she passes to the left or right of whatever
// stands in the middle.

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Collider;
}

namespace game {

enum class PathSide_Enum { Mid, Left, Right };

class ChangeRampWidth : public platform::Component {
  AISLE_COMPONENT(ChangeRampWidth)

 public:
  PathSide_Enum RampSide = PathSide_Enum::Mid;
  float minValue = -1.8f;
  float MaxValue = 1.8f;
  int Count = 0;  // how many of the player's colliders are inside

  void Reflect(platform::FieldVisitor& v) override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace game

AISLE_ENUM_NAMES(game::PathSide_Enum, "Mid", "Left", "Right")
