#pragma once
// Autoplay bots for the sim and the headless player. Before each frame a bot looks at the game the
// way a player would (the screens shown, the track ahead) and queues pointer input or presses
// buttons through the event system.

#include <memory>
#include <string>

namespace platform {
class World;
}

namespace app {

class Bot {
 public:
  virtual ~Bot() = default;
  virtual void BeforeFrame(platform::World& world) = 0;
};

// Every bot accepts the splash's privacy policy a second after it shows, on the map claims what
// the daily window, the calendar and the gifts offer or closes them (the smart bot through the
// video's bigger reward when one is to be had), lets the level map walk, touches once to start each level, presses the next-level button of the level-complete screen
// when that screen has been shown for a second, and likewise the first button of the kiss ending's
// choice panel; on the chest screen it opens a chest for each key and then closes it. How they steer:
//   "straight"  never steers;
//   "left", "right"  keeps to that side of the track;
//   "smart"  reads the next gate or group of pickups ahead and takes the side that leaves the most
//            carried cash (coins and keys over taxes when the cash is the same either way), and on
//            the level-complete screen watches the multiplier's video when one is to be had, as
//            it does for more keys on the chest screen until every chest is open, and buys the
//            upgrades the menu offers for coins;
//   "worst"  takes the side that leaves the least.
std::unique_ptr<Bot> MakeBot(const std::string& name, std::string& error);

}  // namespace app
