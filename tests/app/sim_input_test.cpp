#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim.h"
#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/scene_event.h"
#include "platform/core/screen.h"
#include "platform/store/store.h"

namespace platform {
namespace {

// Counts its clicks in the store, where the sim report shows them.
class TapTally : public Component {
  AISLE_COMPONENT(TapTally)

 public:
  void Tap(const std::string& key) { Prefs::Current().SetInt(key, Prefs::Current().GetInt(key) + 1); }
};
AISLE_REGISTER_COMPONENT(TapTally)
AISLE_SCENE_METHOD_TEXT(TapTally, Tap)

}  // namespace
}  // namespace platform

namespace app {
namespace {

// A splash screen with one full-width button in the lower half of a 1080 × 1920 screen.
constexpr const char* kSplash = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "TapTally"}],
   "children": [
     {"name": "Go", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": {"calls": [{"target": {"ref": "Canvas:TapTally"}, "method": "Tap",
                                                  "textArgument": "taps"}]}}]}]}
]})";

TEST(SimInput, ScriptedTapsAndPressesReachTheScreen) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("aisle-sim-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "assets" / "scenes");
  std::ofstream(dir / "assets" / "scenes" / "Splash.json") << kSplash;
  // A tap on the button, a tap above it, a press by name and one of a button that is not there.
  std::ofstream(dir / "input.json") << R"([
    {"t": 0.1, "down": [540, 400]}, {"t": 0.2, "up": [560, 420]},
    {"t": 0.3, "down": [540, 1500]}, {"t": 0.4, "up": [540, 1500]},
    {"t": 0.5, "press": "Canvas/Go"}, {"t": 0.6, "press": "Stop"}])";
  platform::Screen::setSize(1080, 1920);

  SimOptions options;
  options.seconds = 1;
  options.assets = (dir / "assets").string();
  options.saveDir = (dir / "save").string();
  options.inputFile = (dir / "input.json").string();
  std::ostringstream report, errors;
  int status = RunSim(options, report, errors);
  platform::Content::SetAssetsRoot({});
  std::filesystem::remove_all(dir);

  ASSERT_EQ(status, 0) << errors.str();
  auto out = nlohmann::json::parse(report.str());
  EXPECT_EQ(out["store"]["taps"], 2);
  ASSERT_EQ(out["log"].size(), 1u) << out["log"].dump();
  EXPECT_EQ(out["log"][0]["text"], "no active button 'Stop'");
  EXPECT_NEAR(out["log"][0]["time"].get<double>(), 0.6, 0.02);
}

}  // namespace
}  // namespace app
