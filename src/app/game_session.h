#pragma once
// One run of the game without a window: the store, the scripted device, the simulated outside
// services and the world, set up together and torn down in the right order. The sim, `aisle levels`
// and the player all run the game through it. The log and the sound record start afresh with each
// session, so a session read before (the catalogue's) leaves nothing in them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/world_clock_service.h"
#include "platform/maths/format.h"
#include "platform/outside/device.h"
#include "platform/store/store.h"
#include "platform/core/world.h"

namespace platform {
class SceneManager;
}

namespace app {

struct SessionOptions {
  std::optional<std::string> saveDir;  // where the store lives; ignored with inMemory
  bool inMemory = false;               // a throw-away store (nothing written to disk)
  std::uint64_t seed = 1;
  std::optional<int> ramMB;  // the device's total memory
  std::optional<std::string> assets;
  // Conditions of the outside world.
  bool offline = false;                       // no internet: the device and every outside service
  std::optional<int> pingMs;                  // the echo probe's round trip, answered after it; -1 fails at once
  std::optional<double> adFill;               // both ad networks' fill probability, 0..1
  std::optional<bool> rewardGranted;          // rewarded videos grant their reward
  std::optional<int> availableRamMB;          // the device's available memory
  std::vector<std::pair<std::string, std::string>> remote;  // remote values, key and JSON text
  // What the device's clock says when the session starts; the machine's own time when not set.
  std::optional<platform::DateTime> clock;
  // How the world-clock service answers; Fail when offline, else Ok when not set.
  std::optional<WorldClockCondition> worldClock;
};

class GameSession {
 public:
  explicit GameSession(const SessionOptions& options);
  ~GameSession();
  // Ends the session of a program that ends right after it: all the destructor does that is seen
  // outside the process (the scenes destroyed with their callbacks, the store flushed and closed,
  // the services stopped), while the world's objects, which only hold memory, are left for the
  // system to take back with the process instead of being freed one by one.
  static void EndWithProgram(std::unique_ptr<GameSession> session);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  platform::World& world() { return world_; }
  platform::TestDevice& device() { return device_; }
  platform::KeyValueStore& store() { return *store_; }
  platform::SceneManager& scenes();
  const std::filesystem::path& saveDir() const { return saveDir_; }

  // Loads a scene of the build list by name now; false (logged) when there is none or it is refused.
  bool Start(const std::string& sceneName);
  // One frame of real time `seconds`: the outside services first, then the world, then the store's
  // auto-flush when it is due. Each scene load flushes the store as well. While the app is away
  // (in the background, or behind a full-screen ad as a phone puts it) the world steps no frame:
  // game time stands still and only the outside services go on.
  void Step(double seconds);
  // The player leaves the app (true) or comes back to it (false).
  void SetInBackground(bool inBackground);
  // Real seconds stepped since the session opened, away or not.
  double realTime() const { return realTime_; }

 private:
  void applyConditions(const SessionOptions& options);
  void startCalendarClock(const std::optional<platform::DateTime>& start);
  // Tells the game when the app goes away or comes back (a full-screen ad opening or closing, or
  // the player leaving or coming back).
  void updatePause();
  // The destructor's work before the members go; done once.
  void end();

  std::filesystem::path saveDir_;
  std::unique_ptr<platform::KeyValueStore> store_;
  platform::World world_;
  platform::TestDevice device_;
  double realTime_ = 0;
  bool inBackground_ = false;
  bool paused_ = false;
  std::unique_ptr<WorldClockService> worldClock_;
  bool ended_ = false;
};

}  // namespace app
