#include "app/game_session.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/scene/audio_source.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/outside_services.h"
#include "platform/maths/random.h"
#include "platform/outside/web_request.h"
#include "platform/content/scene_manager.h"

namespace app {

using namespace platform;

GameSession::GameSession(const SessionOptions& options) {
  // The log and the sound record are the program's; what they hold from here on is this session's.
  Log::Clear();
  SoundRecord::Clear();
  Random::Seed(options.seed);
  if (options.assets) Content::SetAssetsRoot(*options.assets);
  if (options.inMemory) {
    store_ = KeyValueStore::InMemory();
  } else {
    saveDir_ = SaveDirectory(options.saveDir);
    store_ = KeyValueStore::Open(StoreFileIn(saveDir_));
  }
  Prefs::Use(store_.get());
  // Progress reaches the disk at every change of scene, and on the store's own timer in between.
  scenes().OnSceneLoaded([this](int) { store_->Flush(); });
  device_.SetClock([this] { return world_.clock().time; });
  startCalendarClock(options.clock);
  device_.SetFrameCounter([this] { return static_cast<long long>(world_.clock().frameCount); });
  if (options.ramMB) device_.SetMemory(*options.ramMB, std::min(*options.ramMB, device_.AvailableMemoryMB()));
  Devices::Use(&device_);
  Services::Start(ServicesOptions{saveDir_, options.seed});
  applyConditions(options);
}

void GameSession::startCalendarClock(const std::optional<DateTime>& start) {
  // The device's calendar runs with the session's real time from where it was set, so a day in the
  // sim passes in a simulated day and the same --clock gives the same dates on every run. A clock
  // given with its zone puts the device in that zone.
  constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
  const DateTime at = start ? *start : DateTime::UtcNow();
  const int64_t startMs = (at.UtcTicks() - kTicksAtUnixEpoch) / 10'000;
  if (start) DateTime::SetLocalOffset(start->Kind() == DateKind::Local ? start->OffsetMinutes() : 0);
  DateTime::SetClock([this, startMs] { return startMs + std::llround(world_.clock().unscaledTime * 1000.0); });
}

void GameSession::applyConditions(const SessionOptions& options) {
  if (options.availableRamMB) {
    device_.SetMemory(device_.TotalMemoryMB(), std::min(*options.availableRamMB, device_.TotalMemoryMB()));
  }
  if (options.offline) {
    device_.SetReachability(Reachability::NotReachable);
    Services::SetOnline(false);
  }
  if (options.pingMs) {
    // A round trip takes its own time to come back; a failed probe says so at once.
    const int ms = *options.pingMs;
    device_.SetEchoResult(ms, ms < 0 ? ScriptedDelay{} : ScriptedDelay::Seconds(ms / 1000.0));
  }
  for (AdNetworkSdk* network : {&Services::DirectAdNetwork(), &Services::MediationAdNetwork()}) {
    if (options.adFill) network->SetFill(*options.adFill);
    if (options.rewardGranted) network->SetRewardGranted(*options.rewardGranted);
  }
  for (const auto& [key, value] : options.remote) Services::SetRemoteValue(key, value);
  const WorldClockCondition clock = options.offline ? WorldClockCondition::Fail : options.worldClock.value_or(WorldClockCondition::Ok);
  worldClock_ = std::make_unique<WorldClockService>(clock, [this] { return world_.clock().unscaledTime; });
  WebClients::Use(worldClock_.get());
}

namespace {

// The session a program ends with: still pointed at, so that a leak checker sees it kept, not lost.
GameSession* endedWithProgram = nullptr;

}  // namespace

GameSession::~GameSession() { end(); }

void GameSession::EndWithProgram(std::unique_ptr<GameSession> session) {
  session->end();
  session->store_.reset();
  endedWithProgram = session.release();
}

void GameSession::end() {
  if (ended_) return;
  ended_ = true;
  // The game's objects go first, while the services and the device they talk to still stand.
  world_.DestroyScene(world_.activeScene());
  world_.DestroyScene(World::kKeepAliveScene);
  store_->Flush();
  Services::Stop();
  WebClients::Use(nullptr);
  Devices::Use(nullptr);
  Prefs::Use(nullptr);
  DateTime::SetClock(nullptr);
  DateTime::SetLocalOffset(std::nullopt);
}

SceneManager& GameSession::scenes() { return world_.system<SceneManager>(); }

bool GameSession::Start(const std::string& sceneName) {
  const auto& list = scenes().buildList();
  auto it = std::find(list.begin(), list.end(), sceneName);
  if (it == list.end()) {
    Log::Error("no scene named '" + sceneName + "' in the build list");
    return false;
  }
  return scenes().LoadNow(static_cast<int>(it - list.begin()));
}

void GameSession::Step(double seconds) {
  Services::Advance(seconds);
  realTime_ += seconds;
  updatePause();
  if (!paused_) world_.Step(seconds);
  store_->FlushIfDue();
}

void GameSession::SetInBackground(bool inBackground) {
  inBackground_ = inBackground;
  updatePause();
}

void GameSession::updatePause() {
  bool adShowing = false;
  for (AdNetworkSdk* network : {&Services::DirectAdNetwork(), &Services::MediationAdNetwork()}) {
    adShowing = adShowing || network->IsShowing();
  }
  const bool paused = inBackground_ || adShowing;
  if (paused == paused_) return;
  paused_ = paused;
  world_.ApplicationPause(paused);
}

}  // namespace app
