/*
 * Carries one run from its options to its exit status. Open prepares everything the session
 * depends on and then creates it, Start picks the first scene, and Frame is repeated while Done is
 * false. Script events and outside input go through deliver, which also adds them to the
 * recording. Finish saves and judges the run while the session still exists; EndProgram or the
 * destructor then ends it. The calls must come in that order, since Start, Done, Frame and Finish
 * use the session without checking for it.
 */
#include "app/session_loop.h"

#include <ostream>
#include <utility>

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "services/ads/ad_network_base.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/outside_services.h"
#include "platform/outside/device.h"
#include "platform/ui/event_system.h"

namespace app {

using namespace platform;

SessionLoop::SessionLoop(const RunOptions& options, const SessionOptions& session, LoopRules rules)
    : options_(options), sessionOptions_(session), rules_(std::move(rules)) {}

// The session goes first, while the save directory is still locked, so no other run can take the
// directory before this one has closed. DevelopmentBuild is shared by the whole process, so a
// later run would inherit it if it stayed set.
SessionLoop::~SessionLoop() {
  session_.reset();
  lock_.reset();
  if (options_.dev) game::GameManager::DevelopmentBuild = false;
}

void SessionLoop::fail(std::ostream& errors, const std::string& why) const {
  errors << "aisle " << rules_.command << ": " << why << "\n";
}

bool SessionLoop::Open(std::ostream& errors) {
  Log::SetEcho(LogLevel::Warning);
  if (std::string error; !UseAssetsFolder(options_.assets, error)) {
    fail(errors, error);
    return false;
  }

  if (options_.inputFile) {
    std::string error;
    auto parsed = ReadInputScript(*options_.inputFile, error);
    if (!parsed) {
      fail(errors, *options_.inputFile + ": " + error);
      return false;
    }
    input_ = std::move(parsed->events);
    replayed_ = parsed->start;
  }
  // The error is not looked at here, because ParseRunOption has already refused names that MakeBot
  // does not know.
  if (!options_.bot.empty()) {
    std::string error;
    bot_ = MakeBot(options_.bot, error);
  }

  // The catalogue is read from the gameplay scene's file, before the run's session opens the store.
  if (options_.level || rules_.readCatalogue) {
    std::string error;
    catalogue_ = ReadCatalogue(error);
    // An empty catalogue stops the run just when --level needs it; with readCatalogue alone the
    // run goes on without entries.
    if (options_.level && catalogue_.empty()) {
      fail(errors, "--level: " + (error.empty() ? std::string("the catalogue is empty") : error));
      return false;
    }
  }

  // A session in memory takes no lock. Otherwise the lock must be held before the session below
  // opens the store.
  if (!sessionOptions_.inMemory) {
    std::string error;
    lock_ = SaveDirectoryLock::Take(SaveDirectory(sessionOptions_.saveDir), error);
    if (!lock_) {
      fail(errors, error);
      return false;
    }
  }
  if (options_.dev) game::GameManager::DevelopmentBuild = true;
  // Each run is a start of the game of its own: whether it showed the policy is its own.
  game::AdConstants::IsFirstOpen = false;
  // A recording plays again as it was made: on its screen, its seed and its saved level numbers,
  // unless the command line says otherwise.
  if (replayed_) {
    Screen::setSize(replayed_->width, replayed_->height);
    if (!options_.seedGiven) sessionOptions_.seed = replayed_->seed;
  }
  session_ = std::make_unique<GameSession>(sessionOptions_);
  // Comes after the session is made because the level numbers are saved progress, and the session
  // opens the store.
  if (std::string error; options_.level && !SelectLevel(*options_.level, catalogue_, error)) {
    fail(errors, error);
    return false;
  }
  // With --level none of the four recorded values is restored, the privacy policy included.
  if (replayed_ && !options_.level) {
    game::GameData::SetLevelNo(replayed_->levelNo);
    game::GameData::SetSubLevelNo(replayed_->subLevelNo);
    game::GameData::SetVisibleLevelId(replayed_->visibleLevelId);
    game::GameData::SetPrivacyPolicy(replayed_->privacyPolicy);
  }
  return true;
}

bool SessionLoop::Start(std::ostream& errors) {
  // The first source that gives a name wins: --scene, --level, the recording, the Splash rule,
  // then the build list. If none does, the name stays empty and the session's Start decides.
  std::string scene = options_.scene;
  if (scene.empty() && options_.level) scene = "GamePlay";
  if (scene.empty() && replayed_) scene = replayed_->scene;
  if (scene.empty() && rules_.firstScene == FirstScene::SplashElseGamePlay) {
    scene = Content::AssetFileExists("scenes/Splash.json") ? "Splash" : "GamePlay";
  }
  if (scene.empty()) {
    for (const std::string& name : session_->scenes().buildList()) {
      if (Content::AssetFileExists("scenes/" + name + ".json")) {
        scene = name;
        break;
      }
    }
  }
  // Filled in before the scene starts, so the recording holds the values the scene was given and
  // not what it changes.
  RecordedStart& start = recording_.start.emplace();
  start.seed = sessionOptions_.seed;
  start.width = Screen::width();
  start.height = Screen::height();
  start.levelNo = game::GameData::LevelNo();
  start.subLevelNo = game::GameData::SubLevelNo();
  start.visibleLevelId = game::GameData::VisibleLevelId();
  start.privacyPolicy = game::GameData::PrivacyPolicy();
  start.scene = scene;
  if (!session_->Start(scene)) {
    fail(errors, "the scene '" + scene + "' could not be started");
    return false;
  }
  recorder_.Observe(*session_);
  return true;
}

bool SessionLoop::Done() const {
  const std::string& outcome = recorder_.outcome();
  if ((rules_.until == "complete" || rules_.until == "fail") && outcome == rules_.until) return true;
  // "scene:" is six characters long, so "scene:GamePlay" is compared as "GamePlay". An empty rule
  // matches neither test.
  if (rules_.until.starts_with("scene:") && session_->scenes().activeName() == rules_.until.substr(6)) return true;
  return rules_.untilQuit && session_->device().QuitRequested();
}

void SessionLoop::Frame() {
  World& world = session_->world();
  // The player leaves the app and comes back when the rules say.
  const double now = session_->realTime() + rules_.frame / 2;
  const bool away = rules_.pauseAt && now >= *rules_.pauseAt && !(rules_.resumeAt && now >= *rules_.resumeAt);
  // The session is told just when the state changes, not on every frame.
  if (away != away_) {
    away_ = away;
    session_->SetInBackground(away);
  }
  for (; nextInput_ < input_.size() && input_[nextInput_].time <= world.clock().time + rules_.frame / 2; ++nextInput_) {
    const InputEvent& event = input_[nextInput_];
    // Waits until the ad has shown for as long as the event asks: with 5 seconds asked and 4.9
    // shown, it stays in the queue. The break also holds back the events behind it, which keeps
    // their order.
    if (event.kind == InputEvent::Kind::CloseAd && AdShownFor() + rules_.frame / 2 < event.adSeconds) break;
    deliver(event);
  }
  // The bot acts after the script and before the step, so both inputs count in the same frame. It
  // does not go through deliver, which keeps its input out of the recording.
  if (bot_) bot_->BeforeFrame(world);
  session_->Step(rules_.frame);
  recorder_.Observe(*session_);
}

void SessionLoop::Input(const InputEvent& event) { deliver(event); }

void SessionLoop::deliver(const InputEvent& event) {
  EventSystem& events = session_->world().system<EventSystem>();
  switch (event.kind) {
    case InputEvent::Kind::Down: events.PointerDown(event.position); break;
    case InputEvent::Kind::Move: events.PointerMove(event.position); break;
    case InputEvent::Kind::Up: events.PointerUp(event.position); break;
    case InputEvent::Kind::Press: events.PressButton(event.button); break;
    case InputEvent::Kind::CloseAd:
      // The event does not say which network shows the ad, so both are told to close.
      for (AdNetworkSdk* network : {&Services::DirectAdNetwork(), &Services::MediationAdNetwork()}) network->Close();
      break;
  }
  // The event is stored as it came, so its time must already be right for a replay.
  recording_.events.push_back(event);
}

InputScript SessionLoop::Recording() const { return recording_; }

double SessionLoop::AdShownFor() const {
  for (AdNetworkSdk* network : {&Services::DirectAdNetwork(), &Services::MediationAdNetwork()}) {
    // Measured on the services' scheduler, because game time stands still behind a full-screen ad.
    // If both networks showed one, the direct network's would count.
    if (std::optional<AdShowing> showing = network->Showing()) return Services::Scheduler().Now() - showing->since;
  }
  return 0;
}

void SessionLoop::EndProgram() {
  // The session is given away here, so session(), world() and Finish must not be used afterwards.
  if (session_) GameSession::EndWithProgram(std::move(session_));
  lock_.reset();
}

ExitStatus SessionLoop::Finish(std::ostream& errors) {
  KeyValueStore& store = session_->store();
  // Saving comes first, so a run that both failed to save and logged an error reports the failed
  // save.
  if (!store.Flush()) {
    fail(errors, "the progress of this run could not be saved to " + store.File().string() + " (see the log)");
    return kExitNotSaved;
  }
  for (const LogEntry& entry : Log::Entries()) {
    if (entry.level == LogLevel::Error) return kExitErrorLogged;
  }
  return kExitPlayed;
}

}  // namespace app
