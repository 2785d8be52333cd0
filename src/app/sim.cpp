#include "app/sim.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/bots.h"
#include "app/catalogue.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "app/report.h"
#include "app/run_options.h"
#include "platform/scene/audio_source.h"
#include "platform/content/content.h"
#include "platform/outside/device.h"
#include "platform/core/log.h"
#include "platform/outside/outside_services.h"
#include "platform/maths/random.h"
#include "platform/content/scene_manager.h"
#include "platform/store/store.h"
#include "platform/core/world.h"
#include "platform/ui/event_system.h"
#include "game_flow/game_data.h"

namespace app {

using nlohmann::json;
using namespace platform;
using game::GameData;

const char* const kSimUsage =
    "usage: aisle sim [options]\n"
    "  --scene NAME       scene to start in (default: the first of the build list that exists)\n"
    "  --fps N            frames per second of game time (default 60)\n"
    "  --seconds S        seconds to play (default 60)\n"
    "  --until WHAT       stop early: complete or fail (the level's result), scene:NAME (that scene loaded)\n"
    "  --level G.S        start the gameplay scene at catalogue group G, sub-level S (from 1)\n"
    "  --bot NAME         autoplay: straight (touches once, never steers)\n"
    "  --ram MB           the device's total memory\n"
    "  --avail-ram MB     the device's available memory\n"
    "  --offline          no internet: the device and every outside service\n"
    "  --ping MS|fail     the echo probe's round trip in milliseconds (it answers after that long),\n"
    "                     or a probe that fails at once\n"
    "  --ad-fill P        probability 0..1 that an ad request of either network is filled\n"
    "  --reward WHAT      grant or decline: whether rewarded videos grant their reward\n"
    "  --remote KEY=VALUE a remote value (e.g. AdsSettings={...}, LevelOrder=3142); repeatable\n"
    "  --seed N           seed of the random source (default 1)\n"
    "  --save-dir DIR     where progress is stored (default $AISLE_SAVE_DIR, $XDG_DATA_HOME/aisle,\n"
    "                     ~/.local/share/aisle)\n"
    "  --input FILE       scripted input: a JSON list of timed pointer events and button presses\n"
    "  --assets DIR       content folder (default $AISLE_ASSETS or the built-in assets)\n";

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions options;
  error.clear();
  OptionReader reader(args, error);
  while (reader.next()) {
    switch (ParseRunOption(reader, options)) {
      case OptionResult::Taken: continue;
      case OptionResult::Refused: return std::nullopt;
      case OptionResult::NotMine: break;
    }
    const std::string& flag = reader.flag();
    if (flag == "--offline") {
      options.offline = true;
      continue;
    }
    const std::string* v = reader.value();
    if (!v) return std::nullopt;
    if (flag == "--fps") {
      if (!ParseNumber(*v, options.fps) || options.fps < 1 || options.fps > 1000) {
        reader.refuse("--fps takes a whole number from 1 to 1000");
      }
    } else if (flag == "--seconds") {
      if (!ParseNumber(*v, options.seconds) || options.seconds < 0) {
        reader.refuse("--seconds takes a number of seconds, 0 or more");
      }
    } else if (flag == "--until") {
      if (*v != "complete" && *v != "fail" && (!v->starts_with("scene:") || v->size() == 6)) {
        reader.refuse("--until takes complete, fail or scene:NAME");
      }
      options.until = *v;
    } else if (flag == "--ram") {
      if (!ParseNumber(*v, options.ramMB.emplace()) || *options.ramMB < 1) {
        reader.refuse("--ram takes the device's total memory in megabytes");
      }
    } else if (flag == "--avail-ram") {
      if (!ParseNumber(*v, options.availableRamMB.emplace()) || *options.availableRamMB < 0) {
        reader.refuse("--avail-ram takes the device's available memory in megabytes");
      }
    } else if (flag == "--ping") {
      if (*v == "fail") {
        options.pingMs = -1;
      } else if (!ParseNumber(*v, options.pingMs.emplace()) || *options.pingMs < 0) {
        reader.refuse("--ping takes a round trip in milliseconds, or fail");
      }
    } else if (flag == "--ad-fill") {
      if (!ParseNumber(*v, options.adFill.emplace()) || *options.adFill < 0 || *options.adFill > 1) {
        reader.refuse("--ad-fill takes a probability from 0 to 1");
      }
    } else if (flag == "--reward") {
      if (*v != "grant" && *v != "decline") reader.refuse("--reward takes grant or decline");
      options.rewardGranted = *v == "grant";
    } else if (flag == "--remote") {
      const size_t eq = v->find('=');
      if (eq == std::string::npos || eq == 0) reader.refuse("--remote takes KEY=VALUE");
      else options.remote.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else {
      reader.refuse("unknown option '" + flag + "'");
    }
    if (!error.empty()) return std::nullopt;
  }
  return options;
}

namespace {

std::optional<std::vector<InputEvent>> readInput(const std::string& file, std::ostream& errors) {
  std::ifstream in(file);
  if (!in) {
    errors << "aisle sim: cannot read the input file " << file << "\n";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto parsed = ParseInputScript(text.str(), error);
  if (!parsed) errors << "aisle sim: " << file << ": " << error << "\n";
  return parsed;
}

void deliver(const InputEvent& event, EventSystem& events) {
  switch (event.kind) {
    case InputEvent::Kind::Down: events.PointerDown(event.position); break;
    case InputEvent::Kind::Move: events.PointerMove(event.position); break;
    case InputEvent::Kind::Up: events.PointerUp(event.position); break;
    case InputEvent::Kind::Press: events.PressButton(event.button); break;
  }
}

}  // namespace

int RunSim(const SimOptions& options, std::ostream& report, std::ostream& errors) {
  Log::Clear();
  SoundRecord::Clear();
  Log::SetEcho(LogLevel::Warning);
  if (options.assets) Content::SetAssetsRoot(*options.assets);

  std::vector<InputEvent> input;
  if (options.inputFile) {
    auto parsed = readInput(*options.inputFile, errors);
    if (!parsed) return 1;
    input = std::move(*parsed);
  }
  std::string botError;
  std::unique_ptr<Bot> bot = options.bot.empty() ? nullptr : MakeBot(options.bot, botError);

  // The catalogue is read in a session of its own, before the real one opens the store.
  std::optional<std::pair<int, int>> level = options.level;
  std::vector<CatalogueEntry> catalogue;
  if (level) {
    std::string error;
    catalogue = ReadCatalogue(error);
    if (catalogue.empty()) {
      errors << "aisle sim: --level: " << (error.empty() ? "the catalogue is empty" : error) << "\n";
      return 1;
    }
  }

  SessionOptions sessionOptions;
  sessionOptions.saveDir = options.saveDir;
  sessionOptions.seed = options.seed;
  sessionOptions.ramMB = options.ramMB;
  sessionOptions.offline = options.offline;
  sessionOptions.pingMs = options.pingMs;
  sessionOptions.adFill = options.adFill;
  sessionOptions.rewardGranted = options.rewardGranted;
  sessionOptions.availableRamMB = options.availableRamMB;
  sessionOptions.remote = options.remote;
  GameSession session(sessionOptions);
  if (std::string error; level && !SelectLevel(*level, catalogue, error)) {
    errors << "aisle sim: " << error << "\n";
    return 1;
  }

  std::string firstScene = options.scene;
  if (firstScene.empty() && level) firstScene = "GamePlay";
  if (firstScene.empty()) {
    // The first scene of the build list that the game has content for.
    for (const std::string& name : session.scenes().buildList()) {
      if (Content::AssetFileExists("scenes/" + name + ".json")) {
        firstScene = name;
        break;
      }
    }
  }
  if (!session.Start(firstScene)) {
    errors << "aisle sim: the scene '" << firstScene << "' could not be started\n";
    return 1;
  }

  RunRecorder recorder;
  World& world = session.world();
  EventSystem& events = world.system<EventSystem>();
  const double frame = 1.0 / options.fps;
  const long long frames = std::llround(options.seconds * options.fps);
  const std::string untilScene = options.until.starts_with("scene:") ? options.until.substr(6) : "";
  size_t nextInput = 0;
  recorder.Observe(session);
  for (long long f = 0; f < frames; ++f) {
    if (!untilScene.empty() && session.scenes().activeName() == untilScene) break;
    if (options.until == "complete" && recorder.outcome() == "complete") break;
    if (options.until == "fail" && recorder.outcome() == "fail") break;
    while (nextInput < input.size() && input[nextInput].time <= world.clock().time + frame / 2) {
      deliver(input[nextInput++], events);
    }
    if (bot) bot->BeforeFrame(world);
    session.Step(frame);
    recorder.Observe(session);
  }
  session.store().Flush();
  report << recorder.Report(session).dump(2) << "\n";
  return 0;
}

}  // namespace app
