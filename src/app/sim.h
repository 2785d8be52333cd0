#pragma once
// `aisle sim`: the game without a window, at a fixed frame rate, driven by a scripted input file,
// ending with a JSON report on stdout.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_options.h"
#include "app/world_clock_service.h"

namespace app {

// The scene defaults to the first of the build list that exists (GamePlay with a level).
struct SimOptions : RunOptions {
  int fps = 60;
  double seconds = 60;
  std::string until;  // "", "complete", "fail" or "scene:NAME"
  std::optional<int> ramMB;
  std::optional<double> pauseAt, resumeAt;  // real seconds into the run: the player leaves the app, comes back
  // Conditions of the outside world (see SessionOptions).
  bool offline = false;
  std::optional<int> pingMs;  // -1: the probe fails
  std::optional<double> adFill;
  std::optional<bool> rewardGranted;
  std::optional<int> availableRamMB;
  std::vector<std::pair<std::string, std::string>> remote;
  std::optional<WorldClockCondition> worldClock;
  // Not an option: the program ends with the run (see SessionLoop::EndProgram).
  bool endsProgram = false;
};

// Parses the options after "sim"; on a bad option gives nullopt and says why in `error`.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kSimUsage;

// Plays the sim and writes its report; the exit status (0, or 1 when the run could not start).
int RunSim(const SimOptions& options, std::ostream& report, std::ostream& errors);

}  // namespace app
