// The sim's rewards: a level's earnings through the multiplier, the key chest, an upgrade, and the
// ledger of payouts the report lists.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;

struct SimRewards : SimRun {
  static json payoutsFrom(const json& report, const std::string& source) {
    json found = json::array();
    for (const json& p : report["payouts"]) {
      if (p["source"] == source) found.push_back(p);
    }
    return found;
  }
  // The balance the ledger arrives at: every payout times its multiplier, less every purchase.
  static long long ledgerBalance(const json& report) {
    long long balance = 0;
    for (const json& p : report["payouts"]) balance += p["amount"].get<long long>() * p["multiplier"].get<int>();
    for (const json& s : report["spending"]) balance -= s["price"].get<long long>();
    return balance;
  }
};

// The money slide's $2000 is paid three times over through the multiplier's video, and the smart
// bot spends 1000 of it on each upgrade on the next menu.
TEST_F(SimRewards, TheSmartBotTakesTheMultipliedEarningsAndBuysTheUpgrades) {
  const json report = json::parse(reportOf({"--level", "6.1", "--bot", "smart", "--seconds", "45"}));
  const json multiplied = payoutsFrom(report, "MultiReward");
  ASSERT_EQ(multiplied.size(), 1u);
  EXPECT_EQ(multiplied[0]["amount"], 2000);
  EXPECT_GE(multiplied[0]["multiplier"].get<int>(), 2);
  bool watched = false;
  for (const json& ad : report["ads"]) {
    watched = watched || (ad["placement"] == json::array({"LevelComplete", "MultiReward"}) && ad["reward"] == "granted");
  }
  EXPECT_TRUE(watched);
  ASSERT_EQ(report["spending"].size(), 2u);
  EXPECT_EQ(report["store"]["UpgradeIncome"], 2);
  EXPECT_EQ(report["store"]["UpgradeSpeed"], 2);
  EXPECT_EQ(report["store"]["Coins"].get<long long>(), ledgerBalance(report));
}

// The first kiss level's three keys open the chest; the smart bot opens every chest through two
// videos for more keys, and each payout adds what the screen's chests hold so far. Game time stands
// still behind each video, so the run is given longer than the level takes.
TEST_F(SimRewards, ThreeKeysOpenTheChestScreenAndTheSmartBotOpensEveryChest) {
  const json report = json::parse(reportOf({"--level", "5.1", "--bot", "smart", "--seconds", "90"}));
  const json chests = payoutsFrom(report, "KeyChest");
  ASSERT_EQ(chests.size(), 3u);
  const int first = chests[0]["amount"];
  EXPECT_GE(first, 3 * 50);
  EXPECT_LT(first, 3 * 251);
  EXPECT_GT(chests[1]["amount"].get<int>(), first);
  EXPECT_GT(chests[2]["amount"].get<int>(), chests[1]["amount"].get<int>());
  int claims = 0;
  for (const json& ad : report["ads"]) claims += ad["placement"] == json::array({"ChestBox", "MoreKeys"}) ? 1 : 0;
  EXPECT_EQ(claims, 2);
  EXPECT_EQ(report["store"]["Coins"].get<long long>(), ledgerBalance(report));
  EXPECT_GE(report["store"]["VisibleLevelId"].get<int>(), 5);  // closed and gone on
}

// Offline there is no video to be had: three chests, one payout, and the close goes on.
TEST_F(SimRewards, WithoutVideosTheChestScreenPaysThreeChestsAndCloses) {
  const json report = json::parse(reportOf({"--level", "5.1", "--bot", "smart", "--seconds", "60", "--offline"}));
  const json chests = payoutsFrom(report, "KeyChest");
  ASSERT_EQ(chests.size(), 1u);
  EXPECT_GE(chests[0]["amount"].get<int>(), 3 * 50);
  for (const json& ad : report["ads"]) EXPECT_NE(ad["format"], "Rewarded");
  EXPECT_EQ(report["store"]["VisibleLevelId"], 5);
  EXPECT_EQ(report["level"]["path"], "levels/kiss_2");  // closed and gone on
  EXPECT_EQ(report["store"]["Coins"].get<long long>(), ledgerBalance(report));
}

}  // namespace
}  // namespace app
