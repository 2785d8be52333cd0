/*
 * Turns a touch on the track into coins gained or lost, and separately drops decorative notes. A
 * hit by the magnet only starts a pull, so the pickup stays live and pays when the player's own
 * collider meets it. That touch pays through Payouts, moves the level tally by the same value and
 * switches the object off. ifTaken answers from the same type and value without changing anything.
 * The rain is a sequence started once and shares no state with the pickup.
 */
#include "pickups/cash_pick.h"

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "game_flow/sound_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/maths/random.h"
#include "platform/core/transform.h"
#include "platform/scene/camera.h"
#include "platform/scene/tween.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

void CashPick::Reflect(FieldVisitor& v) {
  v("type", type);
  v("value", value);
}

void CashPick::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("Magnet")) {
    // Only coins are pulled: a tax in reach of the magnet stays where it is.
    if (type != MathTypes::AddCash) return;
    GameManager* manager = GameManager::Instance();
    PlayerMovement* player = manager ? manager->Player.get() : nullptr;
    if (player) Tween::Move(transform(), player->transform()->position(), 0.5f).SetTarget(this);
    return;
  }
  if (!other.CompareTag("Player")) return;
  ParticleManager* particles = ParticleManager::Instance();
  if (type == MathTypes::AddCash) {
    Payouts::Pay("CashPick", value);
    GameData::Temp_Coins() += value;
    if (particles) particles->spawnParticles(ParticleType::PickDollar, transform()->position(), Vec3(0, 0, 0), nullptr);
    flyOneCoin();
  } else if (type == MathTypes::SubtructCash) {
    // Widened before the minus sign, so negating even the lowest int cannot overflow; a value of
    // 20 pays -20.
    Payouts::Pay("Tax", -static_cast<long long>(value));
    GameData::Temp_Coins() -= value;
    if (particles) particles->spawnParticles(ParticleType::TaxPick, transform()->position(), Vec3(0, 0, 0), nullptr);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::TaxPick, 1);
  }
  gameObject()->SetActive(false);
}

// One coin flies from where the pickup shows on the screen to the coin counter.
void CashPick::flyOneCoin() {
  GameManager* manager = GameManager::Instance();
  if (!manager || !manager->CashOnCanvas) return;
  CoinsGenerator& generator = *manager->CashOnCanvas;
  // With no camera the generator is not moved, and the coin starts from wherever it already
  // stands.
  if (manager->MainCamera) {
    const Vec3 screen = manager->MainCamera->WorldToScreenPoint(transform()->position());
    generator.transform()->setPosition(Vec3(screen.x, screen.y, 0));
  }
  generator.Generate(nullptr, 1);
}

PickupChange CashPick::ifTaken(const PickupChange& now) const {
  PickupChange change = now;
  if (type == MathTypes::AddCash) change.coins = value;
  if (type == MathTypes::SubtructCash) change.coins = -value;
  return change;
}

void CashRain::Reflect(FieldVisitor& v) { v("cash", cash); }

void CashRain::Start() { StartSequence(rain()); }

Sequence CashRain::rain() {
  while (true) {
    if (!cash.empty()) {
      const Ref<GameObject>& note = cash[static_cast<size_t>(Random::Range(0, static_cast<int>(cash.size())))];
      const Vec3 here = transform()->position();
      if (note) {
        GameObject* copy = Instantiate(note.get(), Vec3(here.x, here.y + 2, 0), math::Identity(), transform());
        copy->SetActive(true);
      }
    }
    // This wait is the loop's only pause, and it is also reached when the list is empty or the
    // chosen entry is null; without it the loop would never give control back.
    co_await WaitForSeconds(static_cast<float>(Random::Range(1, 3)));
  }
}

AISLE_REGISTER_COMPONENT(CashPick)
AISLE_REGISTER_COMPONENT(CashRain)

}  // namespace game
