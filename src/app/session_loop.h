#pragma once
// The loop that plays the game, the same for `aisle sim`, headless `aisle play` and the window: it
// reads the input script, opens the session and starts it at the first scene, then plays frame by
// frame (the input events due, the bot's input, one step of the session, a look by the run
// recorder) until one of its stop conditions holds. The window adds drawing and its own input.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bots.h"
#include "app/catalogue.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "app/report.h"
#include "app/run_options.h"
#include "platform/store/save_lock.h"

namespace app {

// Where a run starts without --scene (--level always starts in GamePlay).
enum class FirstScene {
  FirstInBuildList,    // the first scene of the build list that the game has content for
  SplashElseGamePlay,  // Splash when the game has it, else GamePlay
};

// The exit statuses of `aisle sim` and `aisle play`.
enum ExitStatus : int {
  kExitPlayed = 0,       // played to the end; nothing went wrong
  kExitNotStarted = 1,   // the run could not start (input script, scene, save directory in use)
  kExitUsage = 2,        // the command line is wrong
  kExitErrorLogged = 3,  // played to the end, but the run logged an error (refused content, ...)
  kExitNotSaved = 4,     // played to the end, but its progress could not be saved
};

struct LoopRules {
  std::string command;        // "sim" or "play": every message starts "aisle <command>: "
  double frame = 1.0 / 60.0;  // game seconds of one frame
  FirstScene firstScene = FirstScene::FirstInBuildList;
  bool readCatalogue = false;  // read the catalogue even without --level
  std::string until;           // stop at the level's result ("complete", "fail") or at "scene:NAME" loaded
  bool untilQuit = false;      // stop when the game asks to quit
  // Real seconds into the run at which the player leaves the app and comes back (the sim's
  // --pause-at and --resume-at).
  std::optional<double> pauseAt;
  std::optional<double> resumeAt;
};

class SessionLoop {
 public:
  SessionLoop(const RunOptions& options, const SessionOptions& session, LoopRules rules);
  // Closes the session; a development build ends with it.
  ~SessionLoop();
  SessionLoop(const SessionLoop&) = delete;
  SessionLoop& operator=(const SessionLoop&) = delete;

  // Reads the input script and (with --level, or when the rules ask) the catalogue, takes the lock
  // of the save directory, opens the session (a development build with --dev) and puts the saved
  // level numbers at the level asked for. False with the reason written to `errors`.
  bool Open(std::ostream& errors);
  // Starts the first scene and takes the recorder's first look; false with the reason written to
  // `errors`.
  bool Start(std::ostream& errors);

  // Whether a stop condition of the rules holds.
  bool Done() const;
  // One frame: the input events due, the bot's input, one step of the session, the recorder's look.
  void Frame();
  // Input from outside the script (the window's mouse), delivered at once.
  void Input(const InputEvent& event);
  // Real seconds the full-screen ad showing now has shown; 0 when none shows.
  double AdShownFor() const;
  // Everything the script and the window delivered so far, with how the run started: a script
  // that plays the run again (the bot's own input is not in it; the bot plays again itself).
  InputScript Recording() const;

  // Writes the run's progress to disk, and gives the exit status of the run that ends: not saved
  // (said in `errors`), else error logged, else played.
  ExitStatus Finish(std::ostream& errors);
  // Ends the session as a program that ends right after (GameSession::EndWithProgram) and lets go
  // of the save directory.
  void EndProgram();

  GameSession& session() { return *session_; }
  platform::World& world() { return session_->world(); }
  const RunRecorder& recorder() const { return recorder_; }
  const std::vector<CatalogueEntry>& catalogue() const { return catalogue_; }
  double frameSeconds() const { return rules_.frame; }

 private:
  void fail(std::ostream& errors, const std::string& why) const;
  void deliver(const InputEvent& event);

  RunOptions options_;
  SessionOptions sessionOptions_;
  LoopRules rules_;
  std::vector<InputEvent> input_;
  size_t nextInput_ = 0;
  std::optional<RecordedStart> replayed_;  // how the recording given as the script started
  InputScript recording_;
  bool away_ = false;  // the player has left the app as the rules' pauseAt says, and is not back yet
  std::unique_ptr<Bot> bot_;
  std::vector<CatalogueEntry> catalogue_;
  std::unique_ptr<platform::SaveDirectoryLock> lock_;  // outlives the session
  RunRecorder recorder_;  // outlives the session, which calls it as a scene goes
  std::unique_ptr<GameSession> session_;
};

}  // namespace app
