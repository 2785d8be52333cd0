#pragma once
// The math wall: the two-sided gate of cash levels. Each side shows an operation on the carried
// cash ("+50", "x2", "-30", "÷2"); the side the player runs through is applied to her pile.
//
// Pickable_Math: one side of a math wall, and also a stand-alone pickup on the track: a loose
// operation, or a pile of cash (its own CashController) whose amount is what she picks up.

#include <optional>

#include "pickups/cash_controller.h"
#include "pickups/pickable_manager.h"
#include "pickups/pickup_change.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class Renderer;
class TextLabel;
}  // namespace platform

namespace game {

class Pickable_Math : public platform::Component {
  AISLE_COMPONENT(Pickable_Math)

 public:
  bool StandAlone = true;
  MathTypes type = MathTypes::AddCash;
  int XValue = 0;
  bool canDestroy = true;
  bool AddCashInMain = false;  // pays into the coin balance instead of the carried cash
  platform::Ref<platform::TextLabel> Txt;
  platform::Ref<platform::Renderer> Img;
  platform::Ref<CashController> controller;

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  // Draws the label and the panel colour of the operation.
  void Setup();
  // Removes the label and the panel once the side has been taken.
  void onPicked();
  // What touching this loose pickup would change for her now; nothing for a gate's side, which its
  // gate answers for. `now` is her state with nothing taken (one who asks many pickups at once
  // looks it up once).
  std::optional<PickupChange> ifTaken(const PickupChange& now = pickupChangeNow()) const;

 private:
  void pick();
  int amount() const;
  int playerInside_ = 0;
};

struct WallSides {
  MathTypes type = MathTypes::AddCash;
  int XValue = 0;
  platform::Ref<Pickable_Math> Obj;

  void Reflect(platform::FieldVisitor& v);
};

class MathWall : public TwoSidedGate<WallSides, Pickable_Math> {
  AISLE_COMPONENT(MathWall)

 public:
  void Reflect(platform::FieldVisitor& v) override;
  void Collect(WallSides& side) override;
  // What running through this side would change for her now; nothing once the gate has given.
  std::optional<PickupChange> ifTaken(const WallSides& side, const PickupChange& now = pickupChangeNow()) const;

 protected:
  PickableTypes templateKey() const override { return PickableTypes::Math; }
  float sideOffset() const override { return 0.8f; }
};

}  // namespace game
