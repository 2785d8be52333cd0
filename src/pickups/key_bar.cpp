/*
 * Lights key icons to match a count, starting from the one in GameData when the bar wakes.
 */
#include "pickups/key_bar.h"

#include <algorithm>

#include "game_flow/game_data.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace game {

using namespace platform;

void KeyBar::Reflect(FieldVisitor& v) { v("keys", keys); }

void KeyBar::Awake() { Show(GameData::KeyVal()); }

void KeyBar::Show(int count) {
  for (auto& key : keys) {
    if (key) key->SetActive(false);
  }
  for (int i = 0; i < count; ++i) {
    // Counts past three land on the last slot again: 5 gives slots 0, 1, 2, 2, 2.
    size_t slot = static_cast<size_t>(std::min(i, 2));
    if (slot < keys.size() && keys[slot]) keys[slot]->SetActive(true);
  }
}

void KeyBar::HideWithDelay(float delay) {
  Invoke("HideWithDelay", delay, [this] { gameObject()->SetActive(false); });
}

AISLE_REGISTER_COMPONENT(KeyBar)

}  // namespace game
