#pragma once
// The on-screen key bar: one icon per key held, at most three shown.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class GameObject;
}

namespace game {

class KeyBar : public platform::Component {
  AISLE_COMPONENT(KeyBar)

 public:
  std::vector<platform::Ref<platform::GameObject>> keys;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;

  // Shows the first min(count, 3) icons and hides the rest.
  void Show(int count);
  void HideWithDelay(float delay);
};

}  // namespace game
