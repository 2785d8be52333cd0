#pragma once
// The flying key icon: a moment after it appears it flies to the key bar's next slot, then adds
// one to the saved key count and is gone.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"
#include "platform/core/sequence.h"

namespace game {

class MoveToWards : public platform::Component {
  AISLE_COMPONENT(MoveToWards)

 public:
  platform::Vec3 initPos{0, 0, 0};
  platform::Vec3 targetPos{0, 0, 0};
  float duration = 1;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

 private:
  platform::Sequence fly();
};

}  // namespace game
