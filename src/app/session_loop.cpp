#include "app/session_loop.h"

#include <ostream>
#include <utility>

#include "game_flow/game_manager.h"
#include "services/ads/ad_network_base.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/outside/device.h"
#include "platform/ui/event_system.h"

namespace app {

using namespace platform;

SessionLoop::SessionLoop(const RunOptions& options, const SessionOptions& session, LoopRules rules)
    : options_(options), sessionOptions_(session), rules_(std::move(rules)) {}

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
  if (options_.assets) Content::SetAssetsRoot(*options_.assets);

  if (options_.inputFile) {
    std::string error;
    auto parsed = ReadInputScript(*options_.inputFile, error);
    if (!parsed) {
      fail(errors, *options_.inputFile + ": " + error);
      return false;
    }
    input_ = std::move(*parsed);
  }
  if (!options_.bot.empty()) {
    std::string error;
    bot_ = MakeBot(options_.bot, error);
  }

  // The catalogue is read from the gameplay scene's file, before the run's session opens the store.
  if (options_.level || rules_.readCatalogue) {
    std::string error;
    catalogue_ = ReadCatalogue(error);
    if (options_.level && catalogue_.empty()) {
      fail(errors, "--level: " + (error.empty() ? std::string("the catalogue is empty") : error));
      return false;
    }
  }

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
  session_ = std::make_unique<GameSession>(sessionOptions_);
  if (std::string error; options_.level && !SelectLevel(*options_.level, catalogue_, error)) {
    fail(errors, error);
    return false;
  }
  return true;
}

bool SessionLoop::Start(std::ostream& errors) {
  std::string scene = options_.scene;
  if (scene.empty() && options_.level) scene = "GamePlay";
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
  if (rules_.until.starts_with("scene:") && session_->scenes().activeName() == rules_.until.substr(6)) return true;
  return rules_.untilQuit && session_->device().QuitRequested();
}

void SessionLoop::Frame() {
  World& world = session_->world();
  EventSystem& events = world.system<EventSystem>();
  for (; nextInput_ < input_.size() && input_[nextInput_].time <= world.clock().time + rules_.frame / 2; ++nextInput_) {
    const InputEvent& event = input_[nextInput_];
    switch (event.kind) {
      case InputEvent::Kind::Down: events.PointerDown(event.position); break;
      case InputEvent::Kind::Move: events.PointerMove(event.position); break;
      case InputEvent::Kind::Up: events.PointerUp(event.position); break;
      case InputEvent::Kind::Press: events.PressButton(event.button); break;
    }
  }
  if (bot_) bot_->BeforeFrame(world);
  session_->Step(rules_.frame);
  recorder_.Observe(*session_);
}

ExitStatus SessionLoop::Finish(std::ostream& errors) {
  KeyValueStore& store = session_->store();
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
