#include "app/sim.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/input_script.h"
#include "platform/audio_source.h"
#include "platform/content.h"
#include "platform/device.h"
#include "platform/event_system.h"
#include "platform/log.h"
#include "platform/outside_services.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/world.h"

namespace app {

using nlohmann::json;
using namespace platform;

const char* const kSimUsage =
    "usage: aisle sim [options]\n"
    "  --scene NAME       scene to start in (default: the first of the build list)\n"
    "  --fps N            frames per second of game time (default 60)\n"
    "  --seconds S        seconds to play (default 60)\n"
    "  --until WHAT       stop early: scene:NAME (when that scene has loaded)\n"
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

json storeJson(const KeyValueStore& store) {
  json values = json::object();
  for (const StoreEntry& e : store.Entries()) {
    switch (e.type) {
      case StoreEntry::Type::Int: values[e.key] = e.i; break;
      case StoreEntry::Type::Float: values[e.key] = e.f; break;
      case StoreEntry::Type::String: values[e.key] = e.s; break;
    }
  }
  return values;
}

json logJson() {
  json entries = json::array();
  for (const LogEntry& e : Log::Entries()) {
    if (e.level == LogLevel::Info) continue;
    entries.push_back({{"time", e.time}, {"level", Log::LevelName(e.level)}, {"text", e.text}});
  }
  return entries;
}

json soundsJson() {
  json sounds = json::array();
  for (const PlayedSound& s : SoundRecord::Entries()) {
    sounds.push_back({{"time", s.time}, {"clip", s.clip}, {"volume", s.volume}, {"source", s.source},
                      {"oneShot", s.oneShot}, {"loop", s.loop}});
  }
  return sounds;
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
      if (!v->starts_with("scene:") || v->size() == 6) {
        error = "--until takes scene:NAME";
        return std::nullopt;
      }
      options.until = *v;
    } else {
      error = "unknown option '" + flag + "'";
      return std::nullopt;
    }
  }
  return options;
}

int RunSim(const SimOptions& options, std::ostream& report, std::ostream& errors) {
  Log::Clear();
  SoundRecord::Clear();
  Log::SetEcho(LogLevel::Warning);
  Random::Seed(options.seed);
  if (options.assets) Content::SetAssetsRoot(*options.assets);

  std::vector<InputEvent> input;
  if (options.inputFile) {
    std::ifstream in(*options.inputFile);
    if (!in) {
      errors << "aisle sim: cannot read the input file " << *options.inputFile << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = ParseInputScript(text.str(), error);
    if (!parsed) {
      errors << "aisle sim: " << *options.inputFile << ": " << error << "\n";
      return 1;
    }
    input = std::move(*parsed);
  }

  std::filesystem::path saveDir = SaveDirectory(options.saveDir);
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(StoreFileIn(saveDir));
  Prefs::Use(store.get());

  World world;
  TestDevice device;
  device.SetClock([&world] { return world.clock().time; });
  device.SetFrameCounter([&world] { return static_cast<long long>(world.clock().frameCount); });
  Devices::Use(&device);
  Services::Start(ServicesOptions{saveDir, options.seed});

  SceneManager& scenes = world.system<SceneManager>();
  int first = 0;
  if (!options.scene.empty()) {
    const auto& list = scenes.buildList();
    auto it = std::find(list.begin(), list.end(), options.scene);
    if (it == list.end()) {
      errors << "aisle sim: no scene named '" << options.scene << "' in the build list\n";
      Devices::Use(nullptr);
      Prefs::Use(nullptr);
      Services::Stop();
      return 1;
    }
    first = static_cast<int>(it - list.begin());
  }
  bool started = scenes.LoadNow(first);

  const double frame = 1.0 / options.fps;
  const long long frames = std::llround(options.seconds * options.fps);
  std::string untilScene = options.until.starts_with("scene:") ? options.until.substr(6) : "";
  size_t nextInput = 0;
  EventSystem& events = world.system<EventSystem>();
  for (long long f = 0; started && f < frames; ++f) {
    if (!untilScene.empty() && scenes.activeName() == untilScene) break;
    // Queued now, applied at the start of the frame about to run (a missing button is a warning in the log).
    while (nextInput < input.size() && input[nextInput].time <= world.clock().time + frame / 2) {
      const InputEvent& event = input[nextInput++];
      switch (event.kind) {
        case InputEvent::Kind::Down: events.PointerDown(event.position); break;
        case InputEvent::Kind::Move: events.PointerMove(event.position); break;
        case InputEvent::Kind::Up: events.PointerUp(event.position); break;
        case InputEvent::Kind::Press: events.PressButton(event.button); break;
      }
    }
    Services::Advance(frame);
    world.Step(frame);
  }
  store->Flush();

  json out;
  out["scene"] = scenes.activeName();
  out["sceneLoads"] = scenes.loads();
  out["time"] = world.clock().time;
  out["frames"] = world.clock().frameCount;
  out["store"] = storeJson(*store);
  out["sounds"] = soundsJson();
  out["log"] = logJson();
  report << out.dump(2) << "\n";

  Services::Stop();
  Devices::Use(nullptr);
  Prefs::Use(nullptr);
  return started ? 0 : 1;
}

}  // namespace app
