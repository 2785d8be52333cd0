/*
 * Reads the options of `aisle play` and plays the game, in a window when one can be had and
 * otherwise headless with a bot. The string `why` links the two ways: while it stays empty the
 * window's result is the exit status, and a text in it sends RunPlay on to the headless player and
 * tells the user the reason. The headless player opens and starts a session loop, advances it
 * frame by frame and counts levels by watching the recorder's outcome change.
 */
#include "app/play.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/catalogue.h"
#include "app/session_loop.h"
#include "platform/core/world.h"

namespace app {

using namespace platform;

const char* const kPlayUsage =
    "usage: aisle play [options]\n"
    "  --size WxH         window size in pixels (default 450x800, a portrait phone)\n"
    "  --screenshot FILE  write a PNG of the frame at game time --at and exit\n"
    "  --at S             game time of the screenshot in seconds (default 0)\n"
    "  --bot NAME         let a bot play: straight (touches once, never steers)\n"
    "  --scene NAME       scene to start in (default: Splash when the game has it, else GamePlay)\n"
    "  --level G.S        start the gameplay scene at catalogue group G, sub-level S (from 1)\n"
    "  --input FILE       scripted input, as for aisle sim (screen pixels of the window)\n"
    "  --inspector        open the inspector (F1) from the start\n"
    "  --headless         play without a window, with the straight bot unless --bot says otherwise\n"
    "  --dev              a development build: the gameplay scene's CanTest, Prograssion and LevelID\n"
    "                     choose the level, and the level panel shows\n"
    "  --seed N           seed of the random source (default 1)\n"
    "  --clock TIME       the device clock at the start, e.g. 2026-12-24T09:30:00 (default: now)\n"
    "  --save-dir DIR     where progress is stored (as for aisle sim)\n"
    "  --assets DIR       content folder (default $AISLE_ASSETS or the built-in assets)\n"
    "keys: F1 inspector, F2 animator states over the characters, Esc quit\n";


// ParseRunOption sees a flag first, and only one it does not claim is compared here. The first
// refusal ends the parse with nullopt, its reason left in `error` for the caller to print.
std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args, std::string& error) {
  PlayOptions options;
  error.clear();
  OptionReader reader(args, error);
  while (reader.next()) {
    switch (ParseRunOption(reader, options)) {
      case OptionResult::Taken: continue;
      case OptionResult::Refused: return std::nullopt;
      // Leaves only the switch, so the flag goes on to the tests below, while `continue` moves on
      // to the next flag.
      case OptionResult::NotMine: break;
    }
    const std::string& flag = reader.flag();
    if (flag == "--inspector") {
      options.inspector = true;
    } else if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--size" || flag == "--screenshot" || flag == "--at") {
      const std::string* v = reader.value();
      if (!v) return std::nullopt;
      if (flag == "--size") {
        size_t x = v->find('x');
        // For 450x800 the x is at index 3, so "450" and "800" are parsed. The limits are tested
        // only once both parses have succeeded: 50x800 parses but is refused for its width.
        if (x == std::string::npos || !ParseNumber(v->substr(0, x), options.width) ||
            !ParseNumber(v->substr(x + 1), options.height) || options.width < 64 || options.height < 64 ||
            options.width > 8192 || options.height > 8192) {
          reader.refuse("--size takes WIDTHxHEIGHT in pixels, each from 64 to 8192 (e.g. 450x800)");
        }
      } else if (flag == "--screenshot") {
        options.screenshot = *v;
      } else if (!ParseNumber(*v, options.at) || options.at < 0) {
        reader.refuse("--at takes a game time in seconds, 0 or more");
      }
    } else {
      reader.refuse("unknown option '" + flag + "'");
    }
    if (!error.empty()) return std::nullopt;
  }
  return options;
}

SessionOptions PlaySessionOptions(const PlayOptions& options) {
  SessionOptions s;
  s.saveDir = options.saveDir;
  s.seed = options.seed;
  s.assets = options.assets;
  s.clock = options.clock;
  return s;
}

// Returned by value, so a player can adjust its own copy, as playHeadless does with readCatalogue.
LoopRules PlayRules() {
  LoopRules rules;
  rules.command = "play";
  rules.frame = 1.0 / 60.0;
  rules.firstScene = FirstScene::SplashElseGamePlay;
  rules.untilQuit = true;
  return rules;
}

namespace {

// Headless: the bot plays level after level; one line for each level it finishes or fails.
int playHeadless(const PlayOptions& options, std::ostream& out, std::ostream& errors) {
  PlayOptions withBot = options;
  if (withBot.bot.empty()) withBot.bot = "straight";
  LoopRules rules = PlayRules();
  rules.readCatalogue = true;  // the bot plays every level of it
  SessionLoop loop(withBot, PlaySessionOptions(options), rules);
  // Start runs only when Open has succeeded, and the catalogue and the world are not asked for
  // before both have.
  if (!loop.Open(errors) || !loop.Start(errors)) return 1;
  // With an empty catalogue the bot still plays one level.
  const size_t levels = std::max<size_t>(1, loop.catalogue().size());
  World& world = loop.world();
  constexpr double kLevelLimit = 300.0;  // game seconds a level may take before the bot gives up
  size_t played = 0;
  // Starting from the present outcome makes only later changes count as a level's start or end.
  std::string last = loop.recorder().outcome();
  double levelStarted = 0;
  while (played < levels && !loop.Done()) {
    loop.Frame();
    const std::string& outcome = loop.recorder().outcome();
    // A change to "running" restarts the level's timer; a change to anything else ends a level. So
    // running, complete, running prints one line and counts one level.
    if (outcome != last) {
      if (outcome == "running") {
        levelStarted = world.clock().time;
      } else {
        const CatalogueEntry level = loop.recorder().level().value_or(CatalogueEntry{});
        out << "level " << level.group << "." << level.subLevel << " (" << level.type << ", " << level.ending
            << " ending): " << outcome << " after " << static_cast<int>(std::lround(world.clock().time - levelStarted))
            << " s\n"
            << std::flush;
        ++played;
        if (outcome == "fail") break;  // the bot does not retry
      }
      last = outcome;
    }
    // The timer restarts only at "running", so the wait after a finished level counts too: with a
    // start at 40 s the bot gives up once the clock passes 340 s.
    if (world.clock().time - levelStarted > kLevelLimit) {
      out << "the bot gave up on a level after " << static_cast<int>(kLevelLimit) << " s\n";
      break;
    }
  }
  // Play's status says whether the progress was saved; a logged error shows in its own line.
  return loop.Finish(errors) == kExitNotSaved ? kExitNotSaved : kExitPlayed;
}

// Loads the window plugin from beside the executable and plays in its window; `why` says what
// stood in the way when there is no window.
int playInWindow(const PlayOptions& options, std::ostream& errors, std::string& why) {
  std::error_code failure;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
  // The 0 returned here and below is no exit status: RunPlay ignores it once `why` has a text.
  if (failure) {
    why = "no window (the program's own folder is unknown: " + failure.message() + ")";
    return 0;
  }
  const std::filesystem::path plugin = executable.parent_path() / AISLE_WINDOW_PLUGIN;
  // The plugin stays loaded until the program ends: SDL and the GL driver leave handlers behind
  // that must not outlive their code.
  void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = std::string("no window (") + dlerror() + ")";
    return 0;
  }
  // The type comes from the declaration in play.h, and dlsym checks only the name, so the plugin's
  // function must keep that exact signature.
  auto* play = reinterpret_cast<decltype(&aisle_play_in_window)>(dlsym(handle, "aisle_play_in_window"));
  if (play == nullptr) {
    why = "no window (" + plugin.string() + " has no entry)";
    return 0;
  }
  return play(options, errors, why);
}

}  // namespace

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& errors) {
  std::string why;
  if (options.headless) {
    why = "--headless";
  } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // Only the presence of the variables is tested; whether a window really opens is left to
    // playInWindow.
    why = "no display";
  } else {
    const int result = playInWindow(options, errors, why);
    if (why.empty()) return result;
  }
  // The headless player draws no picture, so a screenshot request ends here instead of falling
  // back to the bot, with --headless as well.
  if (options.screenshot) {
    errors << "aisle play: " << why << ": a screenshot needs a display (try xvfb-run)\n";
    return 1;
  }
  out << "aisle play: " << why << "; playing headless with the " << (options.bot.empty() ? "straight" : options.bot)
      << " bot\n";
  return playHeadless(options, out, errors);
}

}  // namespace app
