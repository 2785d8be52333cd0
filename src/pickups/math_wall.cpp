/*
 * Applies an operation to the player's carried cash, from a loose pickup or from one side of a
 * gate. A loose one reacts to its own trigger; a gate's side has StandAlone off, so it only draws
 * itself and the gate calls Action for it. Both reach the pile through playerCash, which gives
 * null while the manager, the player or her pile is absent. The ifTaken methods work out the
 * result without touching the pile.
 */
#include "pickups/math_wall.h"

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "rewards/payouts.h"
#include "platform/physics/box_collider.h"
#include "platform/maths/color.h"
#include "platform/core/game_object.h"
#include "platform/scene/renderer.h"
#include "platform/ui/text_label.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

namespace {

const Color kTeal{0, 0.7490196f, 0.7490196f, 1};
const Color kPink{1, 0.3915094f, 0.6719977f, 1};

CashController* playerCash() {
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  return player ? player->_CashController.get() : nullptr;
}

// What one operation on her carried cash would leave her with; without a pile nothing changes.
PickupChange cashChange(const PickupChange& now, MathTypes type, int value) {
  PickupChange change = now;
  if (playerCash()) change.cashAfter = ApplyMath(type, change.cashBefore, value);
  return change;
}

void dollarBurst(Vec3 at) {
  if (ParticleManager* particles = ParticleManager::Instance())
    particles->spawnParticles(ParticleType::dollerBlast, at + Vec3(0, 1, 0), Vec3(0, 0, 0), nullptr);
}

}  // namespace

void Pickable_Math::Reflect(FieldVisitor& v) {
  v("StandAlone", StandAlone);
  v("type", type);
  v("XValue", XValue);
  v("canDestroy", canDestroy);
  v("AddCashInMain", AddCashInMain);
  v("Txt", Txt);
  v("Img", Img);
  v("controller", controller);
}

void Pickable_Math::Awake() {
  // A gate's side stops here because its type and value arrive later: the gate copies them in and
  // calls Setup itself.
  if (!StandAlone) return;
  Setup();
  if (!controller) controller = GetComponent<CashController>();
}

void Pickable_Math::Setup() {
  const char* sign = nullptr;
  Color colour = kTeal;
  switch (type) {
    case MathTypes::AddCash: sign = "+"; colour = kTeal; break;
    case MathTypes::SubtructCash: sign = "-"; colour = kPink; break;
    case MathTypes::MultiplayCash: sign = "x"; colour = kTeal; break;
    case MathTypes::DivideCash: sign = "\u00f7"; colour = kPink; break;
  }
  // A type outside the four cases leaves label and colour as they were.
  if (!sign) return;
  if (Txt) Txt->text = sign + GameManager::Sortrn(XValue);
  if (Img) {
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(Img.get())) {
      sprite->color = colour;
    } else if (Material* material = Img->material()) {
      material->setColor(colour);
    }
  }
}

void Pickable_Math::onPicked() {
  if (Txt) Destroy(Txt->gameObject());
  if (Img) Destroy(Img->gameObject());
}

void Pickable_Math::OnTriggerEnter(Collider& other) {
  if (!StandAlone || !other.CompareTag("Player")) return;
  // Counted before pick, since pick sets the count back to 0 when it destroys the pickup. A count
  // rather than a flag copes with several player colliders: with two inside, one leaving takes 2
  // to 1 and she is still in.
  ++playerInside_;
  pick();
}

void Pickable_Math::OnTriggerExit(Collider& other) {
  if (!StandAlone || !other.CompareTag("Player")) return;
  // An exit that comes after pick has reset the count must not take it below 0.
  if (playerInside_ > 0) --playerInside_;
}

void Pickable_Math::FixedUpdate() {
  // A pile that stays put keeps paying out what reaches it while she stands in it.
  if (StandAlone && playerInside_ > 0 && !canDestroy && controller && controller->totalCash > 0) pick();
}

int Pickable_Math::amount() const { return controller ? controller->totalCash : XValue; }

std::optional<PickupChange> Pickable_Math::ifTaken(const PickupChange& now) const {
  if (!StandAlone) return std::nullopt;
  if (!AddCashInMain) return cashChange(now, type, amount());
  PickupChange change = now;
  change.coins = amount();
  return change;
}

void Pickable_Math::pick() {
  // Read before the pile is emptied below. A lasting pile of 30 hands over 30 and drops to 0; if 5
  // more arrive while she stands there, FixedUpdate picks again and hands over just 5.
  XValue = amount();
  // Paying into coins ignores the type: a value of 50 pays 50 even under MultiplayCash.
  if (AddCashInMain) {
    Payouts::Pay("MathPick", XValue);
  } else if (CashController* cash = playerCash()) {
    cash->Action(type, XValue);
  }
  if (XValue > 0 && !AddCashInMain) dollarBurst(transform()->position());
  if (canDestroy) {
    onPicked();
    playerInside_ = 0;
    Destroy(gameObject());
  } else if (controller) {
    controller->totalCash = 0;
  }
}

void WallSides::Reflect(FieldVisitor& v) {
  v("type", type);
  v("XValue", XValue);
  v("Obj", Obj);
}

void MathWall::Reflect(FieldVisitor& v) {
  v("LeftSide", LeftSide);
  v("RightSide", RightSide);
  v("BC", BC);
  v("tempSide", tempSide);
}

std::optional<PickupChange> MathWall::ifTaken(const WallSides& side, const PickupChange& now) const {
  if (spent()) return std::nullopt;
  return cashChange(now, side.type, side.XValue);
}

void MathWall::Collect(WallSides& side) {
  if (CashController* cash = playerCash()) cash->Action(side.type, side.XValue);
  if (side.Obj) side.Obj->onPicked();
  // Destroyed at once rather than later: spent() looks at BC, so a second player collider entering
  // straight after gets nothing.
  if (BC) DestroyImmediate(BC.get());
  BC = {};
  if ((side.type == MathTypes::AddCash || side.type == MathTypes::MultiplayCash) && side.Obj)
    dollarBurst(side.Obj->transform()->position());
}

AISLE_REGISTER_COMPONENT(Pickable_Math)
AISLE_REGISTER_COMPONENT(MathWall)

}  // namespace game
