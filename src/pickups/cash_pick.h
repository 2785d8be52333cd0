#pragma once
// CashPick: a coin or a tax sign on the track. A coin adds its value to the saved coin balance and
// to the level's coin tally; a tax takes it from both (the balance never goes below 0, the tally
// goes down by the full value). Either is gone once touched. An active magnet pulls coins in.
//
// CashRain: a decoration that keeps dropping notes from above itself.

#include <vector>

#include "pickups/cash_controller.h"
#include "pickups/pickup_change.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace game {

class CashPick : public platform::Component {
  AISLE_COMPONENT(CashPick)

 public:
  MathTypes type = MathTypes::AddCash;
  int value = 20;

  void Reflect(platform::FieldVisitor& v) override;
  void OnTriggerEnter(platform::Collider& other) override;
  // What touching it would change for her now, from her state with nothing taken.
  PickupChange ifTaken(const PickupChange& now = pickupChangeNow()) const;

 private:
  void flyOneCoin();
};

class CashRain : public platform::Component {
  AISLE_COMPONENT(CashRain)

 public:
  std::vector<platform::Ref<platform::GameObject>> cash;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

 private:
  platform::Sequence rain();
};

}  // namespace game
