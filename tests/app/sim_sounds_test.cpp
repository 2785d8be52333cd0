/*
 * Runs the sim and reads back the sounds its report lists. One test writes a small asset folder
 * holding a single scene and checks the one entry field by field; the other plays a level and
 * counts its music entries. The first changes process-wide asset state, which it puts back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/sim.h"
#include "platform/scene/audio_source.h"
#include "platform/content/content.h"
#include "sim_run.h"

namespace {

TEST(SimReport, SoundsListWhatThePlayerHeard) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("aisle-sim-sounds-" + std::to_string(::getpid()));
  fs::create_directories(root / "assets" / "scenes");
  fs::create_directories(root / "assets" / "sounds");
  std::ofstream(root / "assets" / "sounds" / "Theme.json") << R"({"length": 20})";
  // Both sources share the clip, but only BgSound has playOnAwake: Quiet never starts, so it must
  // leave no entry.
  std::ofstream(root / "assets" / "scenes" / "Splash.json") << R"({"objects": [
    {"name": "BgSound", "components": [{"type": "AudioSource", "clip": "Theme", "volume": 0.5, "loop": true, "playOnAwake": true}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "Theme"}]}]})";

  app::SimOptions options;
  options.seconds = 0.5;
  options.assets = (root / "assets").string();
  options.saveDir = (root / "save").string();
  std::ostringstream report, errors;
  ASSERT_EQ(app::RunSim(options, report, errors), 0) << errors.str();
  nlohmann::json out = nlohmann::json::parse(report.str());
  ASSERT_TRUE(out.contains("sounds"));
  ASSERT_EQ(out["sounds"].size(), 1u);
  const nlohmann::json& played = out["sounds"][0];
  EXPECT_EQ(played["clip"], "Theme");
  EXPECT_EQ(played["source"], "BgSound");
  EXPECT_FLOAT_EQ(played["volume"].get<float>(), 0.5f);
  EXPECT_EQ(played["loop"], true);
  EXPECT_EQ(played["oneShot"], false);
  EXPECT_DOUBLE_EQ(played["time"].get<double>(), 0);

  // The assets root is static and outlives the run; without the reset, later tests in this process
  // would look in the folder removed below.
  platform::Content::SetAssetsRoot({});
  platform::AudioClip::ClearCreated();
  fs::remove_all(root);
}

// The catalogue that --level reads first wakes the gameplay scene too; none of it is heard in the run.
struct SimSounds : app::SimRun {};

TEST_F(SimSounds, ALevelRunStartsItsMusicOnceAtTheStart) {
  const nlohmann::json report =
      nlohmann::json::parse(reportOf({"--level", "1.1", "--bot", "straight", "--seconds", "1"}));
  int musicAtStart = 0;
  for (const nlohmann::json& sound : report["sounds"]) {
    // A second start at 0 would count 2 and fail; a later restart is not counted.
    if (sound["clip"] == "music" && sound["time"] == 0.0) ++musicAtStart;
  }
  EXPECT_EQ(musicAtStart, 1) << report["sounds"].dump();
}

}  // namespace
