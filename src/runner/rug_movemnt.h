#pragma once
// The rolling rug of décor levels: once laid with a design, its roll travels down the track a
// fixed step per frame until it passes the finish, and the laid-out rug stretches behind it.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class SpriteRenderer;
class Transform;
}  // namespace platform

namespace game {

// A design of rug: its picture.
struct RugData {
  std::string img;

  void Reflect(platform::FieldVisitor& v);
};

// What a décor choice hands to the piece it sets up: here only which design.
struct ObjData {
  int index = 0;
};

class RugMovemnt : public platform::Component {
  AISLE_COMPONENT(RugMovemnt)

 public:
  std::vector<RugData> _Data;
  platform::Ref<platform::Transform> Roll;
  platform::Ref<platform::SpriteRenderer> SpriteObj;
  float width = 2;
  float spriteHeight = 0.01f;
  float RollSpeed = 1;
  bool canWork = false;

  void Reflect(platform::FieldVisitor& v) override;
  void Update() override;

  void StartWorking(ObjData data);
};

}  // namespace game
