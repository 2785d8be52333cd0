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

// "straight": touches once to start each level and never steers; it presses the next-level button
// of the level-complete screen when that screen has been shown for a second.
std::unique_ptr<Bot> MakeBot(const std::string& name, std::string& error);

}  // namespace app
