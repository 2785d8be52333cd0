// What the sim and the player share before the first frame: the input script they read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/play.h"
#include "app/sim.h"

namespace app {
namespace {

// Writes broken input files to a temporary folder and feeds each one to RunSim and RunPlay, which
// must both return 1 and give the same reason after their own command name. The folder carries the
// process id, so test processes running side by side do not share files.
TEST(SessionLoop, AnInputScriptThatCannotBeUsedStopsEitherCommandNamingTheFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("aisle-loop-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before a command reads it. A bare list is taken as a script, an object as a recording, and
  // each file has a single defect.
  std::ofstream(dir / "bad.json") << R"([{"t": 0.5, "jump": [1, 2]}])";
  std::ofstream(dir / "no-screen.json") << R"({"seed": 1, "LevelNo": 0, "SubLevelNo": 0, "VisibleLevelId": 0, "events": []})";
  std::ofstream(dir / "no-events.json")
      << R"({"seed": 1, "screen": [450, 800], "LevelNo": 0, "SubLevelNo": 0, "VisibleLevelId": 0})";
  std::ofstream(dir / "bad-level.json")
      << R"({"seed": 1, "screen": [450, 800], "LevelNo": -1, "SubLevelNo": 0, "VisibleLevelId": 0, "events": []})";
  struct Case {
    std::string file;
    std::string why;
  };
  // The first file, none.json, is deliberately never written.
  const Case cases[] = {{(dir / "none.json").string(), "cannot be read"},
                        {(dir / "bad.json").string(), "event 0: unknown key 'jump' (use down, move, up, press or closeAd)"},
                        {(dir / "no-screen.json").string(),
                         "a recording needs \"screen\": [width, height] in pixels, each from 1 to 8192"},
                        {(dir / "no-events.json").string(), "a recording needs \"events\": a list of events"},
                        {(dir / "bad-level.json").string(),
                         "a recording needs \"LevelNo\": a whole number from 0 to 2147483647"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SimOptions sim;
    sim.inputFile = c.file;
    sim.saveDir = (dir / "save").string();
    std::ostringstream report, simErrors;
    EXPECT_EQ(RunSim(sim, report, simErrors), 1);
    // Comparing the whole text also fails the test if a command prints anything more than this one
    // line.
    EXPECT_EQ(simErrors.str(), "aisle sim: " + c.file + ": " + c.why + "\n");
    EXPECT_TRUE(report.str().empty());

    PlayOptions play;
    // Headless play needs no display, so the test can run on a machine without one.
    play.headless = true;
    play.inputFile = c.file;
    play.saveDir = (dir / "save").string();
    std::ostringstream out, playErrors;
    EXPECT_EQ(RunPlay(play, out, playErrors), 1);
    EXPECT_EQ(playErrors.str(), "aisle play: " + c.file + ": " + c.why + "\n");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
