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
#include "platform/audio_source.h"
#include "platform/content.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/outside_services.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/world.h"
#include "platform/event_system.h"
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

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<T>(v);
    return true;
  } else {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

}  // namespace

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    const std::string* v = nullptr;
    if (flag == "--scene") {
      if (!(v = value())) return std::nullopt;
      options.scene = *v;
    } else if (flag == "--fps") {
      if (!(v = value())) return std::nullopt;
      if (!parseNumber(*v, options.fps) || options.fps < 1 || options.fps > 1000) {
        error = "--fps takes a whole number from 1 to 1000";
        return std::nullopt;
      }
    } else if (flag == "--seconds") {
      if (!(v = value())) return std::nullopt;
      if (!parseNumber(*v, options.seconds) || options.seconds < 0) {
        error = "--seconds takes a number of seconds, 0 or more";
        return std::nullopt;
      }
    } else if (flag == "--seed") {
      if (!(v = value())) return std::nullopt;
      if (!parseNumber(*v, options.seed)) {
        error = "--seed takes a whole number, 0 or more";
        return std::nullopt;
      }
    } else if (flag == "--save-dir") {
      if (!(v = value())) return std::nullopt;
      options.saveDir = *v;
    } else if (flag == "--input") {
      if (!(v = value())) return std::nullopt;
      options.inputFile = *v;
    } else if (flag == "--assets") {
      if (!(v = value())) return std::nullopt;
      options.assets = *v;
    } else if (flag == "--until") {
      if (!(v = value())) return std::nullopt;
      if (*v != "complete" && *v != "fail" && (!v->starts_with("scene:") || v->size() == 6)) {
        error = "--until takes complete, fail or scene:NAME";
        return std::nullopt;
      }
      options.until = *v;
    } else if (flag == "--level") {
      if (!(v = value())) return std::nullopt;
      size_t dot = v->find('.');
      int group = 0, sub = 0;
      if (dot == std::string::npos || !parseNumber(v->substr(0, dot), group) ||
          !parseNumber(v->substr(dot + 1), sub) || group < 1 || sub < 1) {
        error = "--level takes GROUP.SUBLEVEL, both counted from 1 (e.g. 2.1)";
        return std::nullopt;
      }
      options.level = std::make_pair(group, sub);
    } else if (flag == "--bot") {
      if (!(v = value())) return std::nullopt;
      std::string botError;
      if (!MakeBot(*v, botError)) {
        error = botError;
        return std::nullopt;
      }
      options.bot = *v;
    } else if (flag == "--ram") {
      if (!(v = value())) return std::nullopt;
      if (!parseNumber(*v, options.ramMB.emplace()) || *options.ramMB < 1) {
        error = "--ram takes the device's total memory in megabytes";
        return std::nullopt;
      }
    } else if (flag == "--avail-ram") {
      if (!(v = value())) return std::nullopt;
      if (!parseNumber(*v, options.availableRamMB.emplace()) || *options.availableRamMB < 0) {
        error = "--avail-ram takes the device's available memory in megabytes";
        return std::nullopt;
      }
    } else if (flag == "--offline") {
      options.offline = true;
    } else if (flag == "--ping") {
      if (!(v = value())) return std::nullopt;
      if (*v == "fail") {
        options.pingMs = -1;
      } else if (!parseNumber(*v, options.pingMs.emplace()) || *options.pingMs < 0) {
        error = "--ping takes a round trip in milliseconds, or fail";
        return std::nullopt;
      }
    } else if (flag == "--ad-fill") {
      if (!(v = value())) return std::nullopt;
      if (!parseNumber(*v, options.adFill.emplace()) || *options.adFill < 0 || *options.adFill > 1) {
        error = "--ad-fill takes a probability from 0 to 1";
        return std::nullopt;
      }
    } else if (flag == "--reward") {
      if (!(v = value())) return std::nullopt;
      if (*v != "grant" && *v != "decline") {
        error = "--reward takes grant or decline";
        return std::nullopt;
      }
      options.rewardGranted = *v == "grant";
    } else if (flag == "--remote") {
      if (!(v = value())) return std::nullopt;
      const size_t eq = v->find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--remote takes KEY=VALUE";
        return std::nullopt;
      }
      options.remote.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else {
      error = "unknown option '" + flag + "'";
      return std::nullopt;
    }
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
  if (level) {
    auto [group, sub] = *level;
    bool found = false;
    for (const CatalogueEntry& entry : catalogue) found |= entry.group == group && entry.subLevel == sub;
    if (!found) {
      errors << "aisle sim: --level " << group << "." << sub << " is not in the catalogue (see aisle levels)\n";
      return 1;
    }
    GameData::SetLevelNo(group - 1);
    GameData::SetSubLevelNo(sub - 1);
    GameData::SetVisibleLevelId(CataloguePosition(catalogue, group, sub));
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
