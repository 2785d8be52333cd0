#include "app/game_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/report.h"
#include "game_flow/game_data.h"
#include "platform/core/log.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_remote_settings.h"
#include "services/analytics/analytics_manager.h"
#include "services/common/data_base.h"
#include "services/monitors/raminfo.h"

namespace app {
namespace {

SessionOptions throwAway(int ramMB) {
  SessionOptions options;
  options.inMemory = true;
  options.ramMB = ramMB;
  return options;
}

// Two runs one after the other in one program (a test process, a player who plays again): what the
// first one learnt or did is not the second's.
TEST(GameSession, ASessionSeesNothingOfTheOneBeforeIt) {
  platform::Log::SetEchoOff();
  {
    GameSession first(throwAway(2048));
    ASSERT_TRUE(first.Start("GamePlay"));
    first.Step(0.5);
    EXPECT_FLOAT_EQ(game::Raminfo::Ram(), 2.0f);
    game::AdsRemoteSettings settings;
    settings.NextInterstitialDelay = 42;
    game::DataBase<game::AdsRemoteSettings>::SetInstance(settings);
    ASSERT_NE(game::AdsManager::Instance(), nullptr);
    game::AdsManager::Instance()->ShowInterstitial({"First run"});
    EXPECT_EQ(first.world().system<game::AnalyticsManager>().PlacementName, (std::vector<std::string>{"First run"}));
    EXPECT_EQ(nlohmann::json::parse(RunRecorder().ReportText(first))["ads"].size(), 1u);
    game::GameData::Temp_Coins() = 70;
    game::GameData::IsLvlComplete() = true;
  }

  GameSession second(throwAway(4096));
  ASSERT_TRUE(second.Start("GamePlay"));
  EXPECT_FLOAT_EQ(game::Raminfo::Ram(), 4.0f);  // measured on this run's device
  EXPECT_EQ(game::DataBase<game::AdsRemoteSettings>::Instance().NextInterstitialDelay, 10);
  EXPECT_TRUE(second.world().system<game::AnalyticsManager>().PlacementName.empty());
  EXPECT_TRUE(nlohmann::json::parse(RunRecorder().ReportText(second))["ads"].empty());
  EXPECT_EQ(game::GameData::Temp_Coins(), 0);
  EXPECT_FALSE(game::GameData::IsLvlComplete());
  EXPECT_EQ(game::AdsManager::Instance(), second.world().FindObjectOfType<game::AdsManager>());
}

}  // namespace
}  // namespace app
