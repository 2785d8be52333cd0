#include "app/game_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/report.h"
#include "app/run_options.h"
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

// The device's calendar starts where --clock sets it and runs with the session's real time; after
// the session the program's clock is the machine's again.
TEST(GameSession, TheDeviceCalendarRunsFromTheGivenClock) {
  using platform::DateTime;
  platform::Log::SetEchoOff();
  struct Case {
    const char* text;
    int hour;           // local hour of the device after 90 s
    int offsetMinutes;  // the device's zone
  };
  const Case cases[] = {
      {"2001-12-24T23:59:00+01:00", 0, 60},  // 90 s later it is the next day
      {"2001-12-24T23:59:00Z", 0, 0},
      {"2001-12-24T08:30-05:00", 8, -300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<DateTime> start = ParseClock(c.text);
    ASSERT_TRUE(start);
    {
      SessionOptions options = throwAway(2048);
      options.clock = start;
      GameSession session(options);
      ASSERT_TRUE(session.Start("GamePlay"));
      EXPECT_EQ(DateTime::UtcNow(), *start);
      for (int i = 0; i < 90; ++i) session.Step(1.0);
      const DateTime local = DateTime::Now();
      EXPECT_EQ(local - *start, platform::TimeSpan::FromSeconds(90));
      EXPECT_EQ(local.Hour(), c.hour);
      EXPECT_EQ(local.OffsetMinutes(), c.offsetMinutes);
    }
    EXPECT_GT(DateTime::UtcNow().Year(), 2001);  // the machine's clock again, not the session's
  }
}

}  // namespace
}  // namespace app
