#include "app/game_session.h"

#include <algorithm>

#include "platform/content.h"
#include "services/raminfo.h"
#include "platform/log.h"
#include "platform/outside_services.h"
#include "platform/random.h"
#include "platform/scene_manager.h"

namespace app {

using namespace platform;

GameSession::GameSession(const SessionOptions& options) {
  Random::Seed(options.seed);
  if (options.assets) Content::SetAssetsRoot(*options.assets);
  if (options.inMemory) {
    store_ = KeyValueStore::InMemory();
  } else {
    saveDir_ = SaveDirectory(options.saveDir);
    store_ = KeyValueStore::Open(StoreFileIn(saveDir_));
  }
  Prefs::Use(store_.get());
  device_.SetClock([this] { return world_.clock().time; });
  device_.SetFrameCounter([this] { return static_cast<long long>(world_.clock().frameCount); });
  if (options.ramMB) device_.SetMemory(*options.ramMB, std::min(*options.ramMB, device_.AvailableMemoryMB()));
  Devices::Use(&device_);
  game::Raminfo::RamSize = -1;  // the memory is read from this session's device
  Services::Start(ServicesOptions{saveDir_, options.seed});
}

GameSession::~GameSession() {
  store_->Flush();
  Services::Stop();
  Devices::Use(nullptr);
  Prefs::Use(nullptr);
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
  world_.Step(seconds);
}

}  // namespace app
