#pragma once
// The coin counter: shows the coin balance and, when it changes, counts toward the new balance
// after a short delay, refreshing the label in steps so the player sees the coins pile up.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Text;
}

namespace game {

class UIUpdate : public platform::Component {
  AISLE_COMPONENT(UIUpdate)

 public:
  // Shared by every counter of the world: the value the counters last settled on, and the target
  // the coin balance hands them when it changes. Both are 0 when the game starts.
  static int& oldvalue();
  static int& newValue();

  platform::Ref<platform::Text> Text;
  float Delay = 0;
  float Speed = 1;
  int threshold = 50;

  float d = 0;
  float t = 0;
  int lastVisible = 0;
  int a = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

 private:
  void show(int value);
};

}  // namespace game
