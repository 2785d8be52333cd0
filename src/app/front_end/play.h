#pragma once
// `aisle play`: the game in a portrait window, the mouse as the finger. Without a display it says
// so in one line and plays headless with a bot, one line per level played.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

extern const char* const kPlayUsage;

struct PlayOptions {
  int width = 450;
  int height = 800;
  std::optional<std::string> screenshot;  // write the frame at game time `at` there and exit
  double at = 0;
  std::string bot;    // autoplay, as in the sim; empty: the player plays
  std::optional<std::string> inputFile;  // scripted input, as in the sim
  std::string scene;  // empty: the first scene the game has of Splash and GamePlay
  std::optional<std::pair<int, int>> level;
  std::optional<std::string> saveDir;
  std::optional<std::string> assets;
  std::uint64_t seed = 1;
  bool inspector = false;  // open the inspector from the start
  bool headless = false;  // play headless even with a display
};

std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args, std::string& error);

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace app
