// The sim with the settings panel and the development build's level panel pressed by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;

struct SimSettings : SimRun {
  std::filesystem::path input = save.string() + "-input.json";
  ~SimSettings() override { std::filesystem::remove(input); }

  json run(const json& script, std::vector<std::string> args) {
    std::ofstream(input) << script.dump();
    args.insert(args.end(), {"--input", input.string()});
    return json::parse(reportOf(std::move(args)));
  }
  static json press(double t, const std::string& button) { return {{"t", t}, {"press", button}}; }
};

TEST_F(SimSettings, SoundAndVibrationSwitchedOffStayOffInTheNextRun) {
  const json off = json::array({press(0.5, "Canvas/MainMenu/SettingsButton"), press(1.0, "Canvas/Settings/Panel/Sound/Button"),
                                press(1.5, "Canvas/Settings/Panel/Vibration/Button"), press(2.0, "Canvas/Settings/Panel/Close")});
  json first = run(off, {"--scene", "GamePlay", "--seconds", "3"});
  EXPECT_EQ(first["store"]["SoundVolume"], 0);
  EXPECT_EQ(first["store"]["Vibration"], 0);
  EXPECT_EQ(first["screens"]["MainMenuScreen"], true);
  // The panel's buzzes while vibration was still on: opening it and switching the sound.
  EXPECT_EQ(first["vibrations"].size(), 2u);

  json second = run(json::array(), {"--scene", "GamePlay", "--bot", "smart", "--until", "complete"});
  EXPECT_EQ(second["outcome"], "complete");
  EXPECT_TRUE(second["vibrations"].empty()) << second["vibrations"].dump();
  for (const json& sound : second["sounds"]) {
    EXPECT_FALSE(sound["oneShot"].get<bool>()) << sound.dump();
    EXPECT_EQ(sound["volume"], 0.0) << sound.dump();  // the music plays unheard
  }
}

TEST_F(SimSettings, TheDevelopmentBuildsLevelPanelMovesThroughTheCatalogue) {
  struct Case {
    std::string level;
    std::string button;
    int levelNo, subLevelNo;
  };
  const Case cases[] = {
      {"1.1", "Next", 1, 0},      // the last sub-level of its group: the next group
      {"5.1", "Next", 4, 1},      // the next sub-level of the group
      {"5.2", "Previous", 4, 0},  // the sub-level before
      {"6.1", "Previous", 4, 0},  // the group before, at the current group's last sub-level
      {"1.1", "Previous", 0, 0},  // nothing before the very first level
      {"5.3", "Reset", 4, 2},     // back to the map alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level + " " + c.button);
    std::filesystem::remove_all(save);
    json report = run(json::array({press(0.5, "Canvas/Demo/" + c.button)}),
                      {"--dev", "--level", c.level, "--seconds", "1"});
    EXPECT_EQ(report["sceneLoads"], (std::vector<std::string>{"GamePlay", "Menu"}));
    EXPECT_EQ(report["store"]["LevelNo"], c.levelNo);
    EXPECT_EQ(report["store"]["SubLevelNo"], c.subLevelNo);
  }
}

TEST_F(SimSettings, OnlyADevelopmentBuildShowsTheLevelPanel) {
  json report = run(json::array({press(0.5, "Canvas/Demo/Next")}), {"--level", "1.1", "--seconds", "1"});
  EXPECT_EQ(report["sceneLoads"], (std::vector<std::string>{"GamePlay"}));
  EXPECT_EQ(report["store"]["LevelNo"], 0);
}

}  // namespace
}  // namespace app
