#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "sim_run.h"

namespace app {
namespace {

using json = nlohmann::json;

// Runs of the map on one save across days of the device clock: a level was completed (so the
// daily window may open), and the calendar gift of the first visit was claimed on the first day.
class SimDaily : public SimRun {
 protected:
  void SetUp() override {
    run({"--level", "5.2", "--seconds", "0", "--clock", "2026-12-24T09:00:00"});
    auto store = platform::KeyValueStore::Open(platform::StoreFileIn(save));
    store->SetInt("CanShowDailyReward", 1);
    store->Flush();
  }

  json run(std::vector<std::string> args) { return json::parse(reportOf(std::move(args))); }
  json mapVisit(const std::string& clock, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--scene", "Menu", "--bot", "straight", "--until", "scene:GamePlay", "--seconds", "60",
                                  "--clock", clock};
    args.insert(args.end(), more.begin(), more.end());
    return run(args);
  }
  // The window's payouts: the amounts paid and their multipliers.
  static std::vector<std::pair<long long, int>> windowPayouts(const json& report) {
    std::vector<std::pair<long long, int>> paid;
    for (const json& p : report["payouts"]) {
      if (p["source"] == "DailyRewards") paid.emplace_back(p["amount"].get<long long>(), p["multiplier"].get<int>());
    }
    return paid;
  }
  static std::vector<std::string> logTexts(const json& report) {
    std::vector<std::string> texts;
    for (const json& e : report["log"]) texts.push_back(e["text"]);
    return texts;
  }
};

using Paid = std::vector<std::pair<long long, int>>;

// Without --clock the sim's device clock starts at the same moment whatever day it runs, so the
// map's stored times, and the whole report, are the same for the same seed.
class SimDefaultClock : public SimRun {};

TEST_F(SimDefaultClock, TheSameRunGivesTheSameReportOnAnyDay) {
  auto visit = [&] {
    std::filesystem::remove_all(save);
    return reportOf({"--scene", "Menu", "--bot", "smart", "--seconds", "20"});
  };
  const std::string first = visit();
  ::usleep(1'100'000);  // past a second of the machine's own clock
  EXPECT_EQ(visit(), first);
  EXPECT_EQ(json::parse(first)["store"]["DailyRewardUnlock"], "01/01/2026 12:00:00");
}

TEST_F(SimDaily, OneSaveAcrossDaysOffersEachDayInTurnAndRestartsAfterAMissedDay) {
  struct Visit {
    const char* clock;
    Paid paid;
    int lastReward;
  };
  const Visit visits[] = {
      {"2026-12-24T09:30:00", {{100, 1}}, 1},  // the first day
      {"2026-12-25T10:00:00", {{200, 1}}, 2},  // a day later: the next day's reward
      {"2026-12-25T15:00:00", {}, 2},          // within the day: the countdown, closed
      {"2026-12-26T16:00:00", {{500, 1}}, 3},  // still within two days of the last claim
      {"2026-12-29T09:00:00", {{100, 1}}, 1},  // two days missed: day 1 again
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.clock);
    json report = mapVisit(v.clock);
    EXPECT_EQ(windowPayouts(report), v.paid);
    EXPECT_EQ(report["store"]["LastReward"], v.lastReward);
    EXPECT_EQ(report["sceneLoads"], (std::vector<std::string>{"Menu", "GamePlay"}));
    EXPECT_TRUE(report["log"].empty()) << report["log"].dump();
  }
}

TEST_F(SimDaily, WithoutACompletedLevelTheWindowStaysHiddenAndTheMapWalks) {
  auto store = platform::KeyValueStore::Open(platform::StoreFileIn(save));
  store->SetInt("CanShowDailyReward", 0);
  store->Flush();
  store.reset();
  json report = mapVisit("2026-12-24T09:30:00");
  EXPECT_TRUE(windowPayouts(report).empty());
  EXPECT_FALSE(report["store"].contains("LastReward"));
  EXPECT_EQ(report["sceneLoads"], (std::vector<std::string>{"Menu", "GamePlay"}));
}

TEST_F(SimDaily, AFailedWorldClockFallsBackToTheDeviceClockAndTheMapWalks) {
  json report = mapVisit("2026-12-24T09:30:00", {"--world-clock", "fail"});
  EXPECT_EQ(windowPayouts(report), (Paid{{100, 1}}));
  const std::vector<std::string> log = logTexts(report);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "Error Loading World Clock. Retrying connection 1");
  EXPECT_EQ(log[3], "Error Loading World Clock:the world clock cannot be reached");
  EXPECT_EQ(log[4].rfind("The world clock could not be reached: the daily reward goes by the device clock (2026/12/24 09:30", 0), 0u);
  EXPECT_EQ(report["sceneLoads"], (std::vector<std::string>{"Menu", "GamePlay"}));
  // The claim is dated by the device clock.
  EXPECT_EQ(report["store"]["LastRewardTime"].get<std::string>().rfind("2026-12-24T09:30:0", 0), 0u);
}

TEST_F(SimDaily, ASlowWorldClockHoldsTheWindowUntilItAnswers) {
  json slow = mapVisit("2026-12-24T09:30:00", {"--world-clock", "slow"});
  ASSERT_EQ(windowPayouts(slow), (Paid{{100, 1}}));
  // The window opens when the answer comes, and the bot claims a second later.
  EXPECT_NEAR(slow["payouts"].back()["time"].get<double>(), WorldClockService::kSlowSeconds + 1, 0.1);
  EXPECT_TRUE(slow["log"].empty()) << slow["log"].dump();
}

TEST_F(SimDaily, TheWindowClaimIsDoubledThroughAVideoForTheSmartBot) {
  // From the splash, where the ad networks start, to the map.
  json report = run({"--bot", "smart", "--until", "scene:GamePlay", "--seconds", "60", "--clock", "2026-12-24T09:30:00"});
  EXPECT_EQ(windowPayouts(report), (Paid{{100, 2}}));
  bool videoForTheWindow = false;
  for (const json& ad : report["ads"]) {
    if (ad["placement"] == json::array({"DailyRewards", "Claim2X"})) videoForTheWindow = ad["reward"] == "granted";
  }
  EXPECT_TRUE(videoForTheWindow);
}

}  // namespace
}  // namespace app
