#pragma once
// `aisle sim`: the game without a window, at a fixed frame rate, driven by a scripted input file,
// ending with a JSON report on stdout.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct SimOptions {
  std::string scene;  // empty: the first scene of the build list
  int fps = 60;
  double seconds = 60;
  std::uint64_t seed = 1;
  std::optional<std::string> saveDir;
  std::optional<std::string> inputFile;
  std::optional<std::string> assets;
  std::string until;  // "", "complete", "fail" or "scene:NAME"
  std::optional<std::pair<int, int>> level;  // --level G.S, both counted from 1
  std::string bot;                           // empty: no bot
  std::optional<int> ramMB;
  // Conditions of the outside world (see SessionOptions).
  bool offline = false;
  std::optional<int> pingMs;  // -1: the probe fails
  std::optional<double> adFill;
  std::optional<bool> rewardGranted;
  std::optional<int> availableRamMB;
  std::vector<std::pair<std::string, std::string>> remote;
};

// Parses the options after "sim"; on a bad option gives nullopt and says why in `error`.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kSimUsage;

// Plays the sim and writes its report; the exit status (0, or 1 when the run could not start).
int RunSim(const SimOptions& options, std::ostream& report, std::ostream& errors);

}  // namespace app
