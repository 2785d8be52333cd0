/*
 * Reads the saved setting on every call, so a toggle affects the next buzz.
 */
#include "game_flow/vibration.h"

#include "game_flow/game_data.h"
#include "platform/outside/device.h"

namespace game {

void Vibration::Vibrate(int milliseconds) {
  if (GameData::Vibration() == 0) return;
  platform::Devices::Current().Vibrate(milliseconds);
}

}  // namespace game
