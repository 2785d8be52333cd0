/*
 * Plays one run without a window and writes its report. ParseSimOptions offers each flag to the
 * shared parser first and handles the sim's own flags itself. RunSim splits the result into
 * session options, which describe the simulated device and services, and loop rules, which set the
 * frame length and the stops. It then drives a SessionLoop through open, start, frames and finish.
 * The clock, seed and frame length are fixed by the options, so a run can be repeated.
 */
#include "app/sim.h"

#include <cmath>
#include <ostream>
#include <set>

#include "app/game_session.h"
#include "app/run_options.h"
#include "app/session_loop.h"

namespace app {

// The parser does not read this text, so a new option, range or default has to be entered here as
// well. Options that take a value also belong in kSimValueOptions, or they are refused as unknown.
const char* const kSimUsage =
    "usage: aisle sim [options]\n"
    "  --scene NAME       scene to start in (default: the first of the build list that exists)\n"
    "  --fps N            frames per second of game time (default 60)\n"
    "  --seconds S        seconds to play (default 60)\n"
    "  --until WHAT       stop early: complete or fail (the level's result), scene:NAME (that scene loaded)\n"
    "  --level G.S        start the gameplay scene at catalogue group G, sub-level S (from 1)\n"
    "  --bot NAME         autoplay (each accepts the policy, touches once to start and presses the\n"
    "                     next-level and choice buttons; the map walks by itself): straight (never\n"
    "                     steers), left, right (keeps to that side), smart\n"
    "                     (takes the side that leaves the most cash), worst (the side that leaves the least)\n"
    "  --pause-at S       the player leaves the app S seconds into the run (real time; game time\n"
    "                     stands still while the app is away, as it does behind a full-screen ad)\n"
    "  --resume-at S      the player comes back S seconds into the run (after --pause-at)\n"
    "  --ram MB           the device's total memory\n"
    "  --avail-ram MB     the device's available memory\n"
    "  --offline          no internet: the device and every outside service\n"
    "  --ping MS|fail     the echo probe's round trip in milliseconds (it answers after that long),\n"
    "                     or a probe that fails at once\n"
    "  --ad-fill P        probability 0..1 that an ad request of either network is filled\n"
    "  --reward WHAT      grant or decline: whether rewarded videos grant their reward\n"
    "  --remote KEY=VALUE a remote value (e.g. AdsSettings={...}, LevelOrder=3142); repeatable\n"
    "  --world-clock WHAT ok, fail or slow: how the world-clock service answers (default ok; fail\n"
    "                     when offline)\n"
    "  --dev              a development build: the gameplay scene's CanTest, Prograssion and LevelID\n"
    "                     choose the level, and the level panel shows\n"
    "  --seed N           seed of the random source (default 1)\n"
    "  --clock TIME       the device clock at the start, e.g. 2026-12-24T09:30:00 (default:\n"
    "                     2026-01-01T12:00:00Z, the same on every day the sim runs)\n"
    "  --save-dir DIR     where progress is stored (default $AISLE_SAVE_DIR, $XDG_DATA_HOME/aisle,\n"
    "                     ~/.local/share/aisle)\n"
    "  --input FILE       scripted input: a JSON list of timed pointer events, button presses and ad\n"
    "                     closes, or a recording of aisle play --record (its screen, seed and levels)\n"
    "  --assets DIR       content folder (default: ../share/aisle beside the program, $AISLE_ASSETS,\n"
    "                     or the source tree's assets)\n";

namespace {

// The options of the sim's own that take a value.
const std::set<std::string, std::less<>> kSimValueOptions = {
    "--fps", "--seconds", "--until", "--ram", "--avail-ram", "--ping", "--ad-fill", "--reward", "--remote",
    "--pause-at", "--resume-at", "--world-clock"};

// Where the device's clock of a sim stands at the start when --clock does not say.
constexpr const char* kSimClock = "2026-01-01T12:00:00Z";

// The longest run: a day of game time.
constexpr double kMaxSeconds = 86400;

}  // namespace

// The error text doubles as the failure mark: it is cleared here, set by the reader or a branch,
// and tested after the branches. A refused value may already have been stored, which does no harm
// because the options are then dropped. A repeated flag replaces its earlier value, except
// --remote, which adds to a list.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions options;
  error.clear();
  OptionReader reader(args, error);
  while (reader.next()) {
    switch (ParseRunOption(reader, options)) {
      // The continue goes on to the next flag, while the break for NotMine leaves just the switch
      // and falls through to the sim's own flags.
      case OptionResult::Taken: continue;
      case OptionResult::Refused: return std::nullopt;
      case OptionResult::NotMine: break;
    }
    const std::string& flag = reader.flag();
    if (flag == "--offline") {
      options.offline = true;
      continue;
    }
    // Tested before the value is read, so an unknown flag at the end of the line is called unknown
    // and not short of a value.
    if (!kSimValueOptions.contains(flag)) {
      reader.refuse("unknown option '" + flag + "'");
      return std::nullopt;
    }
    const std::string* v = reader.value();
    if (!v) return std::nullopt;
    if (flag == "--fps") {
      if (!ParseNumber(*v, options.fps) || options.fps < 1 || options.fps > 1000) {
        reader.refuse("--fps takes a whole number from 1 to 1000");
      }
    } else if (flag == "--seconds") {
      if (!ParseNumber(*v, options.seconds) || options.seconds < 0 || options.seconds > kMaxSeconds) {
        reader.refuse("--seconds takes a number of seconds from 0 to 86400");
      }
    } else if (flag == "--until") {
      // A size of 6 is "scene:" with no name after it, which no loaded scene could be meant by.
      if (*v != "complete" && *v != "fail" && (!v->starts_with("scene:") || v->size() == 6)) {
        reader.refuse("--until takes complete, fail or scene:NAME");
      }
      options.until = *v;
    } else if (flag == "--pause-at" || flag == "--resume-at") {
      std::optional<double>& at = flag == "--pause-at" ? options.pauseAt : options.resumeAt;
      // The emplace creates the number that ParseNumber writes into, so the optional is set even
      // when the text is refused. The flag variable still names the right option in the message.
      if (!ParseNumber(*v, at.emplace()) || *at < 0 || *at > kMaxSeconds) {
        reader.refuse(flag + " takes a number of seconds from 0 to 86400");
      }
    } else if (flag == "--ram") {
      if (!ParseNumber(*v, options.ramMB.emplace()) || *options.ramMB < 1) {
        reader.refuse("--ram takes the device's total memory in megabytes");
      }
    } else if (flag == "--avail-ram") {
      // Zero is accepted here, unlike for --ram, which starts at 1.
      if (!ParseNumber(*v, options.availableRamMB.emplace()) || *options.availableRamMB < 0) {
        reader.refuse("--avail-ram takes the device's available memory in megabytes");
      }
    } else if (flag == "--ping") {
      if (*v == "fail") {
        // A failing probe is stored as -1. That is why negative numbers are refused below: a typed
        // -1 would otherwise turn into a failure.
        options.pingMs = -1;
      } else if (!ParseNumber(*v, options.pingMs.emplace()) || *options.pingMs < 0) {
        reader.refuse("--ping takes a round trip in milliseconds, or fail");
      }
    } else if (flag == "--ad-fill") {
      // Both ends count: 0 and 1 are accepted. ParseNumber has already turned away "nan", which
      // would pass both comparisons.
      if (!ParseNumber(*v, options.adFill.emplace()) || *options.adFill < 0 || *options.adFill > 1) {
        reader.refuse("--ad-fill takes a probability from 0 to 1");
      }
    } else if (flag == "--reward") {
      if (*v != "grant" && *v != "decline") reader.refuse("--reward takes grant or decline");
      options.rewardGranted = *v == "grant";
    } else if (flag == "--world-clock") {
      if (*v == "ok") options.worldClock = WorldClockCondition::Ok;
      else if (*v == "fail") options.worldClock = WorldClockCondition::Fail;
      else if (*v == "slow") options.worldClock = WorldClockCondition::Slow;
      else reader.refuse("--world-clock takes ok, fail or slow");
    } else if (flag == "--remote") {
      // Splits at the first equals sign, so "A=b=c" gives the key A and the value "b=c". "A="
      // gives an empty value, but an empty key is refused.
      const size_t eq = v->find('=');
      if (eq == std::string::npos || eq == 0) reader.refuse("--remote takes KEY=VALUE");
      else options.remote.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    }
    // One test serves all the branches above, so a new branch just has to call refuse.
    if (!error.empty()) return std::nullopt;
  }
  // Checked after the loop so that the two flags may come in either order. Equal times are
  // refused, since the player would come back at the moment of leaving. A pause without a resume
  // is allowed and lasts to the end of the run.
  if (options.resumeAt && !(options.pauseAt && *options.pauseAt < *options.resumeAt)) {
    error = "--resume-at needs an earlier --pause-at";
    return std::nullopt;
  }
  return options;
}

// Returns the exit status for the program. When the run cannot start, the reason goes to the
// errors stream and no report is written.
int RunSim(const SimOptions& options, std::ostream& report, std::ostream& errors) {
  SessionOptions session;
  session.saveDir = options.saveDir;
  session.seed = options.seed;
  session.ramMB = options.ramMB;
  session.offline = options.offline;
  session.pingMs = options.pingMs;
  session.adFill = options.adFill;
  session.rewardGranted = options.rewardGranted;
  session.availableRamMB = options.availableRamMB;
  session.remote = options.remote;
  // The sim's clock starts at the same moment on every day it runs unless told otherwise, so that
  // the same seed and input give the same report.
  session.clock = options.clock ? options.clock : ParseClock(kSimClock);
  session.worldClock = options.worldClock;
  LoopRules rules;
  rules.command = "sim";
  // The frame is a fixed share of a second, whatever the speed of the machine: 60 frames per
  // second gives about 0.0167.
  rules.frame = 1.0 / options.fps;
  rules.until = options.until;
  rules.pauseAt = options.pauseAt;
  rules.resumeAt = options.resumeAt;
  SessionLoop loop(options, session, rules);
  // Start needs the session that Open makes, so it is skipped when Open fails.
  if (!loop.Open(errors) || !loop.Start(errors)) return kExitNotStarted;
  // Rounded and not cut off, because 0.29 seconds at 100 frames per second multiplies to just
  // under 29 and would lose a frame. Frames played while the player is away count too.
  const long long frames = std::llround(options.seconds * options.fps);
  // Done is asked before the frame, so a run whose stop already holds after Start plays none. Zero
  // seconds also plays none, yet still gives a report.
  for (long long f = 0; f < frames && !loop.Done(); ++f) loop.Frame();
  // Finished before the report is made, so errors logged during saving can still appear in its
  // log. A failed save changes the status but does not hold back the report.
  const ExitStatus status = loop.Finish(errors);
  report << loop.recorder().ReportText(loop.session()) << "\n";
  // Must stay last, because the report above reads the session that this gives away. Without it,
  // the loop's destructor closes the session on return.
  if (options.endsProgram) loop.EndProgram();
  return status;
}

}  // namespace app
