// The desktop front end as a player meets it: the built program in a virtual display, photographed
// during a run, and the same program without any display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <nlohmann/json.hpp>

#include "run_command.h"
#include "app/bots.h"
#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/scene/renderer.h"
#include "platform/store/store.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "runner/player_movement.h"

namespace app {
namespace {

using namespace platform;

constexpr int kWidth = 450;
constexpr int kHeight = 800;

struct Rgb {
  int r, g, b;
};


// Runs the game under a virtual display and gives the game's own exit status: xvfb-run's own can
// differ when it fails to clean up after a run beside other runs.
std::pair<std::string, int> runInVirtualDisplay(const std::string& arguments) {
  // The GL driver and D-Bus that SDL loads keep allocations to the end of the program; under the
  // leak checker of a sanitised build they would count against the game.
  auto [output, status] = aisle_test::RunCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s '-screen 0 "
                              "1280x1024x24' sh -c '" + std::string(AISLE_BINARY) + " " + arguments +
                              "; echo \"aisle exit status: $?\"'");
  const std::string marker = "aisle exit status: ";
  const size_t at = output.rfind(marker);
  if (at == std::string::npos) return {output, status == 0 ? -1 : status};
  return {output, std::atoi(output.c_str() + at + marker.size())};
}

struct Play : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("aisle-play-" + std::to_string(::getpid()));
  Play() { std::filesystem::create_directories(dir); }
  ~Play() override { std::filesystem::remove_all(dir); }
};

// Where the straight bot's run of level 1 puts the bride's dress and the track on a screen of
// the window's size, `seconds` into the game: the same session the program plays, without a window.
struct Expected {
  Vec3 dress;  // screen point, origin bottom-left
  Vec3 dressLeft, dressRight, dressBottom;  // the dress's edges nearest the camera, on the screen
  Vec3 track;
  Color dressColor;
};

Expected whereTheCameraPutsThem(const std::filesystem::path& save, double seconds) {
  Expected expected{};
  SessionOptions options;
  options.saveDir = save.string();
  GameSession session(options);
  Screen::setSize(kWidth, kHeight);
  EXPECT_TRUE(session.Start("GamePlay"));
  std::string error;
  std::unique_ptr<Bot> bot = MakeBot("straight", error);
  World& world = session.world();
  const double frame = 1.0 / 60.0;
  do {
    bot->BeforeFrame(world);
    session.Step(frame);
  } while (world.clock().time + frame / 2 < seconds);

  auto* manager = world.FindObjectOfType<game::GameManager>();
  Camera* camera = world.system<CameraSystem>().main();
  EXPECT_TRUE(manager && manager->Player && camera);
  if (!manager || !manager->Player || !camera) return expected;
  // The dress: the largest white shape on the player.
  float largest = 0;
  RenderBounds dressBounds;
  for (Renderer* r : manager->Player->gameObject()->GetComponentsInChildren<Renderer>()) {
    if (!r->hasMaterial()) continue;
    Color c = r->materials.front().color();
    RenderBounds b = r->bounds();
    float volume = b.size.x * b.size.y * b.size.z;
    if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f && volume > largest) {
      largest = volume;
      dressBounds = b;
      expected.dressColor = c;
    }
  }
  EXPECT_GT(largest, 0.0f) << "the bride wears no white dress";
  const Vec3 c = dressBounds.center, lo = dressBounds.min(), hi = dressBounds.max();
  expected.dress = camera->WorldToScreenPoint(c);
  expected.dressLeft = camera->WorldToScreenPoint(Vec3(lo.x, c.y, c.z));
  expected.dressRight = camera->WorldToScreenPoint(Vec3(hi.x, c.y, c.z));
  expected.dressBottom = camera->WorldToScreenPoint(Vec3(c.x, lo.y, lo.z));
  // The track's surface six units ahead of the bride, where nothing stands at three seconds.
  Vec3 feet = manager->Player->transform()->position();
  expected.track = camera->WorldToScreenPoint(Vec3(feet.x + 1.5f, feet.y, feet.z - 2.5f));
  return expected;
}

Rgb pixelAt(const unsigned char* pixels, Vec3 screen) {
  int x = static_cast<int>(screen.x), y = kHeight - 1 - static_cast<int>(screen.y);  // PNG rows run down
  x = std::clamp(x, 0, kWidth - 1);
  y = std::clamp(y, 0, kHeight - 1);
  const unsigned char* p = pixels + (static_cast<size_t>(y) * kWidth + x) * 3;
  return {p[0], p[1], p[2]};
}

// White cloth, lit or in shade: no colour to speak of, and not dark.
bool whitish(Rgb c) { return std::min({c.r, c.g, c.b}) > 80 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30; }
// The first level's road is pink: red and blue well above green.
bool pinkish(Rgb c) { return c.r > c.g + 40 && c.b > c.g + 10; }

TEST_F(Play, AScreenshotDuringTheRunShowsTheBrideAndTheTrackWhereTheCameraPutsThem) {
  ASSERT_EQ(aisle_test::RunCommand("command -v xvfb-run").second, 0)
      << "xvfb-run is not installed: scripts/install-deps.sh installs it (package xvfb)";
  const std::filesystem::path shot = dir / "run.png";
  auto [output, status] = runInVirtualDisplay("play --scene GamePlay --bot straight --size " + std::to_string(kWidth) + "x" +
                                               std::to_string(kHeight) + " --screenshot " + shot.string() +
                                               " --at 3 --save-dir " + (dir / "window-save").string());
  ASSERT_EQ(status, 0) << output;

  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &channels, 3), stbi_image_free);
  ASSERT_TRUE(pixels) << "the screenshot is not a PNG: " << output;
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);

  Expected expected = whereTheCameraPutsThem(dir / "model-save", 3.0);
  ASSERT_GT(expected.dress.z, 0.0f);
  Rgb dress = pixelAt(pixels.get(), expected.dress);
  Rgb track = pixelAt(pixels.get(), expected.track);
  EXPECT_TRUE(whitish(dress)) << "at the dress (" << expected.dress.x << ", " << expected.dress.y << "): " << dress.r
                              << " " << dress.g << " " << dress.b;
  EXPECT_TRUE(pinkish(track)) << "on the track (" << expected.track.x << ", " << expected.track.y << "): " << track.r
                              << " " << track.g << " " << track.b;
  // The dress ends where the camera puts its edges: a few pixels inside is dress, a few pixels
  // outside is road.
  struct Edge {
    const char* name;
    Vec3 at;
    Vec3 outward;
  };
  for (const Edge& edge : {Edge{"left", expected.dressLeft, {-1, 0, 0}}, Edge{"right", expected.dressRight, {1, 0, 0}},
                           Edge{"bottom", expected.dressBottom, {0, -1, 0}}}) {
    Rgb inside = pixelAt(pixels.get(), edge.at - edge.outward * 6.0f);
    Rgb outside = pixelAt(pixels.get(), edge.at + edge.outward * 6.0f);
    EXPECT_TRUE(whitish(inside)) << edge.name << " inside: " << inside.r << " " << inside.g << " " << inside.b;
    EXPECT_TRUE(pinkish(outside)) << edge.name << " outside: " << outside.r << " " << outside.g << " " << outside.b;
  }
}

// Without a sound card (as under a virtual display on a server) the window plays silently and
// says so in one line, with nothing of the sound library's own.
TEST_F(Play, WithoutASoundCardTheWindowSaysSoInOneLine) {
  if (aisle_test::RunCommand("command -v xvfb-run").second != 0) GTEST_SKIP() << "xvfb-run is not installed";
  auto [output, status] = runInVirtualDisplay("play --screenshot " + (dir / "shot.png").string() +
                                              " --save-dir " + (dir / "save").string());
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
  int lines = 0;
  for (size_t at = 0; (at = output.find("sound", at)) != std::string::npos; ++at) ++lines;
  EXPECT_LE(lines, 1) << output;
  if (lines == 1) {
    EXPECT_NE(output.find("no sound device ("), std::string::npos) << output;
  }
}

// What the player does in the window, recorded, plays the same run again in the sim: the same
// analytics (the level started and failed at the same moments), coins and level numbers. The
// drags are in the pixels of a 450 x 800 window, which the recording carries to the sim.
TEST_F(Play, ARecordedWindowRunPlaysTheSameInTheSim) {
  if (aisle_test::RunCommand("command -v xvfb-run").second != 0) GTEST_SKIP() << "xvfb-run is not installed";
  nlohmann::json script = nlohmann::json::array();
  script.push_back({{"t", 0.5}, {"down", {225, 300}}});
  for (int i = 1; i <= 30; ++i) script.push_back({{"t", 1 + 0.01 * i}, {"move", {225 + 5 * i, 300}}});
  script.push_back({{"t", 2.0}, {"up", {375, 300}}});
  script.push_back({{"t", 6.0}, {"down", {375, 300}}});
  for (int i = 1; i <= 30; ++i) script.push_back({{"t", 6 + 0.01 * i}, {"move", {375 - 3 * i, 300}}});
  script.push_back({{"t", 7.0}, {"up", {285, 300}}});
  std::ofstream(dir / "script.json") << script.dump();

  const std::filesystem::path windowSave = dir / "window-save", simSave = dir / "sim-save";
  auto [played, playStatus] = runInVirtualDisplay(
      "play --size 450x800 --level 7.1 --input " + (dir / "script.json").string() + " --record " +
      (dir / "recording.json").string() + " --screenshot " + (dir / "shot.png").string() + " --at 45 --save-dir " +
      windowSave.string());
  ASSERT_EQ(playStatus, 0) << played;

  auto [report, simStatus] = aisle_test::RunCommand(std::string(AISLE_BINARY) + " sim --seconds 45 --input " +
                                 (dir / "recording.json").string() + " --save-dir " + simSave.string() + " 2>/dev/null");
  ASSERT_EQ(simStatus, 0) << report;
  const nlohmann::json replay = nlohmann::json::parse(report);
  EXPECT_EQ(replay["level"]["group"], 7);
  EXPECT_EQ(replay["outcome"], "fail");
  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(StoreFileIn(windowSave));
    ASSERT_TRUE(store);
    EXPECT_GT(store->GetInt("Coins"), 0) << "the drags took her through the coins";
    for (const char* key : {"Coins", "LevelNo", "SubLevelNo", "VisibleLevelId"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(replay["store"].value(key, 0), store->GetInt(key));
    }
  }
  auto text = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string windowAnalytics = text(windowSave / "analytics.jsonl");
  EXPECT_NE(windowAnalytics.find("Fail"), std::string::npos);
  EXPECT_EQ(text(simSave / "analytics.jsonl"), windowAnalytics);
}

TEST_F(Play, AScreenshotThatCannotBeWrittenFailsTheRun) {
  if (aisle_test::RunCommand("command -v xvfb-run").second != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::filesystem::path shot = dir / "no-such-folder" / "x.png";
  auto [output, status] = runInVirtualDisplay("play --screenshot " + shot.string() + " --save-dir " + (dir / "save").string());
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("aisle play: cannot write " + shot.string()), std::string::npos) << output;
}

TEST_F(Play, WithoutADisplayTheBotPlaysHeadlessOneLinePerLevel) {
  auto [output, status] = aisle_test::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(AISLE_BINARY) +
                              " play --save-dir " + (dir / "save").string());
  ASSERT_EQ(status, 0) << output;
  std::vector<std::string> lines;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    lines.push_back(output.substr(start, end - start));
    start = end == std::string::npos ? output.size() : end + 1;
  }
  ASSERT_GE(lines.size(), 2u) << output;
  EXPECT_EQ(lines[0], "aisle play: no display; playing headless with the straight bot");
  EXPECT_EQ(lines[1].rfind("level 1.1 (DressUp, StairsEnding ending): complete after ", 0), 0u) << output;
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("level ", 0), 0u) << lines[i];
}

TEST_F(Play, AScreenshotWithoutADisplaySaysWhatItNeeds) {
  auto [output, status] = aisle_test::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(AISLE_BINARY) +
                              " play --screenshot " + (dir / "x.png").string() + " --save-dir " + (dir / "save").string());
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("a screenshot needs a display"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

// Runs without a window never load the window's, the sound's or the network's libraries: the
// window plugin brings the first two and only a window opens it; libcurl comes with the first web
// request. The dynamic loader's own trace tells what a run loaded.
TEST_F(Play, RunsWithoutAWindowLoadNoWindowSoundOrNetworkLibrary) {
  const std::string save = " --save-dir " + (dir / "save").string();
  const std::string failFast = " --level 3.1 --bot worst";  // the headless player stops at the first failed level
  const std::vector<std::string> runs = {"env -u DISPLAY -u WAYLAND_DISPLAY {} play" + failFast + save,
                                         "{} play --headless" + failFast + save, "{} sim --level 1.1 --seconds 1" + save,
                                         "{} levels"};
  for (const std::string& command : runs) {
    SCOPED_TRACE(command);
    const std::filesystem::path traces = dir / "traces";
    std::filesystem::remove_all(traces);
    std::filesystem::create_directories(traces);
    std::string line = command;
    line.replace(line.find("{}"), 2, "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (traces / "ld").string() + " " + AISLE_BINARY);
    auto [output, status] = aisle_test::RunCommand(line);
    ASSERT_EQ(status, 0) << output;
    std::string loaded;
    for (const auto& trace : std::filesystem::directory_iterator(traces)) {
      std::ifstream in(trace.path());
      loaded += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(loaded.find("file=libc.so.6"), std::string::npos) << "the loader wrote no trace";
    // The optimised program carries its own C++ runtime; the sanitised one loads the shared one.
    EXPECT_EQ(loaded.find("file=libstdc++") == std::string::npos, AISLE_OWN_RUNTIME == 1) << loaded;
    for (const char* library : {"libaisle_window", "libSDL2", "libGL", "libOpenGL", "libEGL", "libX11", "libwayland",
                                "libasound", "libpulse", "libcurl", "libssl", "libldap"}) {
      EXPECT_EQ(loaded.find(std::string("file=") + library), std::string::npos) << library << " was loaded";
    }
  }
}

}  // namespace
}  // namespace app
