#pragma once
// `aisle play`: the game in a portrait window, the mouse as the finger. Without a display it says
// so in one line and plays headless with a bot, one line per level played.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_options.h"

namespace app {

extern const char* const kPlayUsage;

// The scene defaults to Splash when the game has it, else GamePlay (always GamePlay with a level).
struct PlayOptions : RunOptions {
  int width = 450;
  int height = 800;
  std::optional<std::string> screenshot;  // write the frame at game time `at` there and exit
  double at = 0;
  bool inspector = false;  // open the inspector from the start
  bool headless = false;  // play headless even with a display
};

std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args, std::string& error);

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace app
