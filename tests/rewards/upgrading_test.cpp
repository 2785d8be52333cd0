/*
 * Drives the upgrade panel on top of the ads test world and reads back what a purchase changes.
 * The constructor builds the panel on an inactive object and fills UpgradeButtons, so a test can
 * set the coins before showPanel makes the panel draw itself. BuyBtn then takes an index into that
 * list and either spends coins or asks for a rewarded video. The outcome is read from the button
 * texts, the saved level, the coin balance, Payouts and the metric texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/payouts.h"
#include "rewards/upgrading.h"
#include "services/ads_test_world.h"

namespace game {
namespace {

using namespace platform;

// The menu's upgrade panel with two upgrades, "Speed" and "Income", next to the program's ads.
class UpgradingTest : public testing::AdsTestWorld {
 protected:
  UpgradingTest() {
    GameObject* screen = world.CreateObject("Upgrading");
    // Switched off before the component is added, so the panel does not come to life while
    // UpgradeButtons is still empty.
    screen->SetActive(false);
    panel = screen->AddComponent<Upgrading>();
    for (const char* name : {"Speed", "Income"}) {
      UpgradeThing thing;
      thing.Name = name;
      thing.lvl = world.CreateObject("Level")->AddComponent<Text>();
      thing.Coins = world.CreateObject("Price")->AddComponent<Text>();
      thing.coinsBtn = world.CreateObject("ForCoins");
      thing.VideoBtn = world.CreateObject("ForVideo");
      panel->UpgradeButtons.push_back(thing);
    }
  }
  UpgradeThing& speed() { return panel->UpgradeButtons[0]; }
  UpgradeThing& income() { return panel->UpgradeButtons[1]; }
  void showPanel() { panel->gameObject()->SetActive(true); }
  // Both buttons are looked at: a panel showing both, or neither, satisfies neither forCoins nor
  // forVideo.
  static bool forCoins(const UpgradeThing& thing) { return thing.coinsBtn->activeSelf() && !thing.VideoBtn->activeSelf(); }
  static bool forVideo(const UpgradeThing& thing) { return thing.VideoBtn->activeSelf() && !thing.coinsBtn->activeSelf(); }
  bool sentUpgrade(const std::string& name, const std::string& paidWith) const {
    // The whole text must match, so Speed bought with coins has to be sent as exactly
    // {"Upgrade":{"Speed":"Coins"}}, with no further field or space.
    const std::string wanted = "{\"Upgrade\":{\"" + name + "\":\"" + paidWith + "\"}}";
    for (const std::string& text : metricTexts()) {
      if (text == wanted) return true;
    }
    return false;
  }

  Upgrading* panel = nullptr;
};

TEST_F(UpgradingTest, TheFirstLevelUpIsSoldForCoinsOnlyToAPlayerWhoHasThem) {
  struct Case {
    int coins;
    bool forCoins;
  };
  // The price is 1000: 999 is one short, and the exact price must already be enough.
  for (const Case& c : {Case{999, false}, Case{1000, true}, Case{1500, true}}) {
    SCOPED_TRACE(c.coins);
    GameData::SetCoins(c.coins);
    // From the second case on the panel is already showing, so it has to go off and on again to
    // pick up the new balance.
    panel->gameObject()->SetActive(false);
    showPanel();
    EXPECT_EQ(forCoins(speed()), c.forCoins);
    EXPECT_EQ(forVideo(speed()), !c.forCoins);
    EXPECT_EQ(speed().lvl->text, "Lvl.1");
    EXPECT_EQ(speed().Coins->text, "1000");
  }
}

TEST_F(UpgradingTest, BuyingWithCoinsTakesThePriceAndLaterLevelsAreForVideosWhateverTheBalance) {
  GameData::SetCoins(1500);
  showPanel();
  panel->BuyBtn(0);
  EXPECT_EQ(GameData::Coins(), 500);
  EXPECT_EQ(store->GetInt("UpgradeSpeed"), 2);
  EXPECT_EQ(speed().lvl->text, "Lvl.2");
  EXPECT_EQ(speed().Coins->text, "2000");
  EXPECT_TRUE(forVideo(speed()));
  EXPECT_TRUE(forVideo(income()));  // the whole panel sees the smaller balance
  EXPECT_TRUE(sentUpgrade("Speed", "Coins"));
  ASSERT_EQ(Payouts::Spending().size(), 1u);
  EXPECT_EQ(Payouts::Spending()[0].source, "UpgradeSpeed");
  EXPECT_EQ(Payouts::Spending()[0].price, 1000);

  // Far above the 2000 shown for the next level, so a video button here follows from the level and
  // not from a lack of coins.
  GameData::SetCoins(100000);
  panel->Refresh();
  EXPECT_TRUE(forVideo(speed()));
  EXPECT_TRUE(requests().empty());
  panel->BuyBtn(0);  // level 2: a video, not coins
  EXPECT_EQ(GameData::Coins(), 100000);
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(lastRequest().placement, (std::vector<std::string>{"MenuUpgrade", "Speed"}));
}

TEST_F(UpgradingTest, ARewardedVideoRaisesTheLevelWithoutTouchingTheCoins) {
  startNetworks();
  device.SetEchoResult(200);
  GameData::SetCoins(999);
  showPanel();
  panel->BuyBtn(1);
  // The fallback 1 is the level of an upgrade never bought, so this holds whether or not the key
  // has been written.
  EXPECT_EQ(store->GetInt("UpgradeIncome", 1), 1);  // not before the video pays
  play(4);
  EXPECT_EQ(store->GetInt("UpgradeIncome"), 2);
  EXPECT_EQ(income().lvl->text, "Lvl.2");
  EXPECT_EQ(GameData::Coins(), 999);
  EXPECT_TRUE(sentUpgrade("Income", "Video"));
  EXPECT_EQ(store->GetInt("UpgradeSpeed", 1), 1);  // each upgrade keeps its own level
  EXPECT_EQ(speed().lvl->text, "Lvl.1");
}

TEST_F(UpgradingTest, AVideoThatDoesNotPayBuysNothing) {
  startNetworks();
  device.SetEchoResult(200);
  // Both networks withhold the reward, so the outcome does not depend on which of them shows the
  // video.
  Services::DirectAdNetwork().SetRewardGranted(false);
  Services::MediationAdNetwork().SetRewardGranted(false);
  showPanel();
  panel->BuyBtn(0);
  play(4);
  EXPECT_EQ(store->GetInt("UpgradeSpeed", 1), 1);
  EXPECT_FALSE(sentUpgrade("Speed", "Video"));
}

}  // namespace
}  // namespace game
