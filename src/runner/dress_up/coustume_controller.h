#pragma once
// Costumes by carried cash: the more cash she carries, the richer the costume she shows. The
// cash up to MaxCash is cut into equal shares, one per costume; each new share shows the next
// costume with a sparkle. A costume shown again shows its next combination of parts.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/maths/math.h"

namespace platform {
class GameObject;
}

namespace game {

// Parts shown and hidden together.
struct Coustume_Types {
  std::vector<platform::Ref<platform::GameObject>> Parts;

  void Reflect(platform::FieldVisitor& v);
};

class Coustume : public platform::Component {
  AISLE_COMPONENT(Coustume)

 public:
  std::vector<Coustume_Types> Combinations;
  int count = 0;  // the next combination to show

  void Reflect(platform::FieldVisitor& v) override;
  void Active(bool on);
};

class CoustumeController : public platform::Component {
  AISLE_COMPONENT(CoustumeController)

 public:
  std::vector<platform::Ref<Coustume>> Cloths;
  std::vector<platform::Vec2> Cash;  // not read
  int MaxCash = 0;
  int previousIndex = 0;
  int share = 0;
  int index = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void Update() override;
  // Shows costume `index` alone (none for -1).
  void Active(int index);
};

}  // namespace game
