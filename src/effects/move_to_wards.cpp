/*
 * Start records where the icon stands and launches fly, a sequence that picks a target, moves the
 * icon frame by frame and raises the key count only on arrival.
 */
#include "effects/move_to_wards.h"

#include <algorithm>

#include "game_flow/game_manager.h"
#include "pickups/key_bar.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

void MoveToWards::Reflect(FieldVisitor& v) {
  v("initPos", initPos);
  v("targetPos", targetPos);
  v("duration", duration);
}

void MoveToWards::Start() {
  initPos = transform()->position();
  StartSequence(fly());
}

Sequence MoveToWards::fly() {
  co_await WaitForSeconds(0.1f);
  GameManager* manager = GameManager::Instance();
  if (manager && manager->m_Keybar) {
    const auto& slots = manager->m_Keybar->keys;
    // The current count picks the slot: 0 keys gives slot 0, while 5 is held to slot 2. Without a
    // usable slot, targetPos keeps the value it had.
    const size_t slot = static_cast<size_t>(std::clamp(manager->Keys(), 0, 2));
    if (slot < slots.size() && slots[slot]) targetPos = slots[slot]->transform()->position();
  }
  float t = 0;
  while (t < 1) {
    // A duration of zero or less skips the division and finishes the flight in one step.
    t += duration > 0 ? Time::deltaTime() / duration : 1.0f;
    transform()->setPosition(initPos + (targetPos - initPos) * std::min(t, 1.0f));
    co_await NextFrame();
  }
  if ((manager = GameManager::Instance())) manager->SetKeys(manager->Keys() + 1);
  Destroy(gameObject());
}

AISLE_REGISTER_COMPONENT(MoveToWards)

}  // namespace game
