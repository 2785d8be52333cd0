/*
 * Builds a key-chest reward screen by hand and checks what it pays, shows and offers as time
 * passes. Showing the screen starts a round of three keys and nine amounts, ChestClick spends a
 * key per chest, and the tap that uses the last key pays out. The tests step the loop so that
 * delayed buttons can appear, then compare the controller's state with the balance in GameData and
 * the ledger in Payouts. A test has to show the screen before it taps a chest or reads an amount.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "game_flow/game_data.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/chest_box.h"
#include "rewards/payouts.h"
#include "rewards/rewards_scene.h"

namespace game {
namespace {

using namespace platform;

// The chest screen with nine chests of 100 to 199 coins and three key icons, hidden until a level
// ends with keys.
struct ChestBoxTest : RewardsScene {
  GameObject* screen = nullptr;
  ChestBoxController* box = nullptr;

  ChestBoxTest() {
    screen = world.CreateObject("ChestBox");
    // Hidden before the controller is added, so the first SetActive(true) in a test comes after
    // the lists and buttons below are filled.
    screen->SetActive(false);
    box = screen->AddComponent<ChestBoxController>();
    box->minAmount = 100;
    box->maxAmount = 200;
    for (int i = 0; i < 9; ++i) {
      Chests chest;
      chest.close = child("Closed")->AddComponent<Image>();
      chest.open = child("Open")->AddComponent<Image>();
      chest.open->gameObject()->SetActive(false);
      chest.amountText = child("Amount")->AddComponent<Text>();
      box->m_Chests.push_back(chest);
    }
    for (int i = 0; i < 3; ++i) box->AllKeys.push_back(child("Key"));
    box->TotalCashtext = child("Total")->AddComponent<Text>();
    box->TotalCashtext->gameObject()->SetActive(false);
    box->ClaimBtn = hidden("Claim")->transform();
    box->CloseBtn = hidden("Close");
    box->FinalColse = hidden("Continue");
  }
  GameObject* child(const char* name) {
    GameObject* object = world.CreateObject(name);
    object->transform()->SetParent(screen->transform());
    return object;
  }
  GameObject* hidden(const char* name) {
    GameObject* object = child(name);
    object->SetActive(false);
    return object;
  }
  // The count goes in before the screen appears, because appearing brings it to three; set
  // afterwards, it would overwrite that three.
  void showWithKeys(int keys) {
    manager->SetKeys(keys);
    screen->SetActive(true);
  }
  int keyIconsShown() const {
    int n = 0;
    for (const Ref<GameObject>& key : box->AllKeys) n += key->activeSelf() ? 1 : 0;
    return n;
  }
  // The index is not checked here or in the two helpers below, so i must stay within 0 to 8.
  bool isOpen(int i) const { return box->m_Chests[static_cast<size_t>(i)].open->gameObject()->activeSelf(); }
  bool isClosed(int i) const { return box->m_Chests[static_cast<size_t>(i)].close->gameObject()->activeSelf(); }
  int price(int i) const { return box->CashPrice[static_cast<size_t>(i)]; }
  bool claimShown() const { return box->ClaimBtn->gameObject()->activeSelf(); }
  bool closeShown() const { return box->CloseBtn->activeSelf(); }
};

TEST_F(ChestBoxTest, ShowingTheScreenGivesExactlyThreeKeysAndNineFreshAmounts) {
  for (int keys : {3, 4, 5}) {
    SCOPED_TRACE(keys);
    // Hidden on each pass so that the next show is a real change. Nine amounts after the third
    // pass also means the list is replaced, not extended to 27.
    screen->SetActive(false);
    showWithKeys(keys);
    EXPECT_EQ(manager->Keys(), 3);
    EXPECT_EQ(GameData::KeyVal(), 3);  // kept in the store
    ASSERT_EQ(box->CashPrice.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      EXPECT_GE(price(i), 100);
      EXPECT_LT(price(i), 200);
      EXPECT_EQ(box->m_Chests[static_cast<size_t>(i)].amountText->text, "+" + std::to_string(price(i)));
    }
    EXPECT_FALSE(box->FinalColse->activeSelf());
  }
}

TEST_F(ChestBoxTest, ThreeTapsSpendTheKeysAndPayTheOpenedAmountsThenOfferMoreKeysAndTheClose) {
  GameData::SetCoins(50);
  showWithKeys(3);
  box->ChestClick(4);
  EXPECT_EQ(manager->Keys(), 2);
  EXPECT_TRUE(isOpen(4));
  EXPECT_TRUE(isClosed(4));  // the lid goes a moment later
  EXPECT_EQ(keyIconsShown(), 2);
  loop.seconds(0.25);
  EXPECT_FALSE(isClosed(4));
  box->ChestClick(0);
  box->ChestClick(8);
  // The three amounts are paid as one sum with the last key, hence a single ledger entry. With
  // 110, 120 and 130 the entry is 360 and the balance goes from 50 to 410.
  const int won = price(4) + price(0) + price(8);
  EXPECT_EQ(manager->Keys(), 0);
  EXPECT_EQ(keyIconsShown(), 0);
  EXPECT_EQ(GameData::Coins(), 50 + won);
  ASSERT_EQ(Payouts::Entries().size(), 1u);
  EXPECT_EQ(Payouts::Entries()[0].source, "KeyChest");
  EXPECT_EQ(Payouts::Entries()[0].amount, won);
  EXPECT_TRUE(box->TotalCashtext->gameObject()->activeSelf());
  EXPECT_EQ(box->TotalCashtext->text, std::to_string(won));
  // The two steps bracket the delay: the offer of more keys must appear between 1.4 and 1.6
  // seconds after the last tap.
  loop.seconds(1.4);
  EXPECT_FALSE(claimShown());
  loop.seconds(0.2);
  EXPECT_TRUE(claimShown());
  EXPECT_FALSE(closeShown());
  // Time runs on from 1.6 seconds, so the close button is expected between 4.4 and 4.6 seconds
  // after the last tap.
  loop.seconds(2.8);
  EXPECT_FALSE(closeShown());
  loop.seconds(0.2);
  EXPECT_TRUE(closeShown());
  EXPECT_FALSE(box->FinalColse->activeSelf());
}

TEST_F(ChestBoxTest, TapsOnAnOpenChestOrWithoutKeysDoNothing) {
  showWithKeys(3);
  box->ChestClick(2);
  box->ChestClick(2);  // already open
  EXPECT_EQ(manager->Keys(), 2);
  EXPECT_EQ(box->TotalCash, price(2));
  box->ChestClick(3);
  box->ChestClick(5);
  // Read after the third tap has already paid, so any later change could only come from the tap
  // without a key.
  const int coins = GameData::Coins();
  box->ChestClick(6);  // no key left
  EXPECT_FALSE(isOpen(6));
  EXPECT_EQ(manager->Keys(), 0);
  EXPECT_EQ(GameData::Coins(), coins);
  EXPECT_EQ(box->openCOunt, 3);
}

TEST_F(ChestBoxTest, MoreKeysForAVideoOpenMoreChestsAndTheNextPayoutCountsEveryChestOpenedSoFar) {
  showWithKeys(3);
  for (int i : {0, 1, 2}) box->ChestClick(i);
  const int first = price(0) + price(1) + price(2);
  loop.seconds(2);
  box->Claim_RewardSuccess();
  EXPECT_EQ(manager->Keys(), 3);
  EXPECT_EQ(keyIconsShown(), 3);
  EXPECT_FALSE(claimShown());
  for (int i : {3, 4, 5}) box->ChestClick(i);
  const int second = price(3) + price(4) + price(5);
  // The second payout includes the first three chests again. With a first sum of 360 and a second
  // of 450, the balance is 360 + 810 = 1170, given that it starts at 0.
  EXPECT_EQ(GameData::Coins(), first + (first + second));
  ASSERT_EQ(Payouts::Entries().size(), 2u);
  EXPECT_EQ(Payouts::Entries()[1].amount, first + second);
}

TEST_F(ChestBoxTest, OpeningAllNineChestsOffersTheLastCloseAndNoMoreKeys) {
  showWithKeys(3);
  for (int turn = 0; turn < 3; ++turn) {
    if (turn > 0) {
      loop.seconds(1.6);  // the offer of more keys shows, and the video pays
      ASSERT_TRUE(claimShown());
      box->Claim_RewardSuccess();
    }
    for (int i = 0; i < 3; ++i) box->ChestClick(turn * 3 + i);
  }
  EXPECT_EQ(box->openCOunt, 9);
  EXPECT_TRUE(box->FinalColse->activeSelf());
  // Well past the 1.6 seconds after which the offer showed in the earlier turns, so it is absent
  // and not just late.
  loop.seconds(5);
  EXPECT_FALSE(claimShown());
}

TEST_F(ChestBoxTest, ClosingGoesOnToTheNextLevelThroughTheMap) {
  GameData::SetVisibleLevelId(3);
  showWithKeys(3);
  // Counted just before closing, so that scenes loaded earlier do not matter and exactly one new
  // load is expected.
  const size_t loads = scenes.loads().size();
  box->CloseClick();
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FLOAT_EQ(screen->transform()->localScale().x, 0.95f);
  loop.frames(1);
  ASSERT_EQ(scenes.loads().size(), loads + 1);
  EXPECT_EQ(scenes.loads().back(), "Menu");
}

}  // namespace
}  // namespace game
