#pragma once
// The haptics of the game: every vibration goes through here, and stays silent while the player
// has switched vibration off in the settings.

namespace game {

class Vibration {
 public:
  static void Vibrate(int milliseconds);
};

}  // namespace game
