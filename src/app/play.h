#pragma once
// `aisle play`: the game in a portrait window, the mouse as the finger. Without a display it says
// so in one line and plays headless with a bot, one line per level played.
//
// The window (SDL, OpenGL, ImGui, SDL audio) is a plugin beside the executable that RunPlay loads
// only when it opens one, so a headless run never loads those libraries; the headless player and
// everything both players share live here, in the executable.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "app/run_options.h"
#include "app/session_loop.h"

namespace app {

extern const char* const kPlayUsage;

// The scene defaults to Splash when the game has it, else GamePlay (always GamePlay with a level).
struct PlayOptions : RunOptions {
  int width = 450;
  int height = 800;
  std::optional<std::string> screenshot;  // write the frame at game time `at` there and exit
  std::optional<std::string> record;      // write what the player did there, as an input script
  double at = 0;
  bool inspector = false;  // open the inspector from the start
  bool headless = false;  // play headless even with a display
};

std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args, std::string& error);

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& errors);

// What the headless player and the window's player both start from: the session's options, and
// the loop's rules (60 frames a second, from Splash when the game has it, until the game quits).
SessionOptions PlaySessionOptions(const PlayOptions& options);
LoopRules PlayRules();

}  // namespace app

// The window plugin's entry, looked up by this name: opens the window and plays in it, returning
// the exit status; when no window is to be had it plays nothing and sets `why`. The plugin is built
// from the same sources as the executable, so the C++ types cross as they are.
extern "C" int aisle_play_in_window(const app::PlayOptions& options, std::ostream& errors, std::string& why);
