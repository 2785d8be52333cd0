#pragma once
// A gameplay scene of its own for the reward screens: an empty "GamePlay" loaded from a scratch
// assets folder, a game manager in it, an in-memory store, a test device and the outside services,
// on a world stepped at 50 frames a second.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game_flow/game_manager.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/outside/device.h"
#include "platform/outside/outside_services.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"

namespace game {

struct RewardsScene : ::testing::Test {
  std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-rewards-" + std::to_string(::getpid()));
  std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::InMemory();
  platform::Prefs::ScopedUse useStore{store.get()};
  platform::TestDevice device;
  platform::World world;
  platform::FrameLoop loop{world, 0.02};
  platform::SceneManager& scenes = world.system<platform::SceneManager>();
  GameManager* manager = nullptr;

  RewardsScene() {
    std::filesystem::create_directories(assets / "scenes");
    for (const char* scene : {"Splash", "Menu", "GamePlay"}) {
      std::ofstream(assets / "scenes" / (std::string(scene) + ".json")) << R"({"objects": []})";
    }
    platform::Content::SetAssetsRoot(assets);
    platform::Devices::Use(&device);
    platform::Services::Start({});
    EXPECT_TRUE(scenes.LoadNow(2));
    manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
  }
  ~RewardsScene() override {
    platform::Services::Stop();
    platform::Devices::Use(nullptr);
    platform::Content::SetAssetsRoot({});
    std::filesystem::remove_all(assets);
  }

  platform::Button* button(const char* name) {
    return world.CreateObject(name)->AddComponent<platform::Button>();
  }
  // Whether a custom "GameData" event {"<first>":"<second>"} was sent.
  bool sentGameData(const std::string& first, const std::string& second) const {
    const std::string parameters = "\\\"" + first + "\\\":\\\"" + second + "\\\"";
    for (const platform::AnalyticsRecord& r : platform::Services::Analytics().Records()) {
      if (r.service == "metrics" && r.payload.find("\"GameData\"") != std::string::npos &&
          r.payload.find(parameters) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

}  // namespace game
