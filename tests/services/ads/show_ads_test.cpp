/*
 * Checks the components that turn buttons and screens into ad requests. The plain ones are judged
 * by the request records alone, so the networks need not be started for them. The rewarded ones
 * need running networks and a scripted round trip, because their events are raised only after a
 * video has been shown and has granted its reward.
 */
#include "services/ads/show_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads_test_world.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

class ShowAdsTest : public testing::AdsTestWorld {
 protected:
  // The placement texts of the requests so far, oldest first. The size of the result counts
  // requests, and its last entry belongs to the newest.
  std::vector<Strings> placements() {
    std::vector<Strings> found;
    for (const AdRequestRecord& r : requests()) found.push_back(r.placement);
    return found;
  }
};

TEST_F(ShowAdsTest, AButtonAsksOnEveryClickAndFromItsSecondEnablingOnEveryEnablingToo) {
  platform::GameObject* withButton = world.CreateObject("Next");
  // Made inactive before the components are added, so that the first enabling happens at a moment
  // the test chooses.
  withButton->SetActive(false);
  platform::Button* button = withButton->AddComponent<platform::Button>();
  withButton->AddComponent<ShowAds>()->Placement = "Level Complete";
  platform::GameObject* plain = world.CreateObject("Screen");
  plain->SetActive(false);
  plain->AddComponent<ShowAds>()->Placement = "Upgrade Screen";

  withButton->SetActive(true);
  EXPECT_TRUE(requests().empty());
  button->Press();
  EXPECT_EQ(placements(), (std::vector<Strings>{{"Level Complete"}}));
  withButton->SetActive(false);
  withButton->SetActive(true);
  button->Press();
  // The first enabling asked for nothing, then the click, the second enabling and the second click
  // asked once each: 3. The object without a button asks on both of its enablings, which makes 5.
  EXPECT_EQ(placements().size(), 3u);

  plain->SetActive(true);
  plain->SetActive(false);
  plain->SetActive(true);
  EXPECT_EQ(placements().size(), 5u);
  EXPECT_EQ(placements().back(), (Strings{"Upgrade Screen"}));
}

TEST_F(ShowAdsTest, ARewardedButtonNamesItsPanelAfterTheLevelTypeAndRaisesItsReward) {
  startNetworks();
  device.SetEchoResult(200);
  LevelProperties* level = world.CreateObject("Level")->AddComponent<LevelProperties>();
  level->_LevelType = LevelProperties::LevelType::Cake;
  GameManager* manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
  manager->Levels.resize(1);
  manager->Levels[0].Levels.emplace_back(level);

  platform::GameObject* reviveButton = world.CreateObject("Revive");
  platform::Button* button = reviveButton->AddComponent<platform::Button>();
  ShowRewardedAd* offer = reviveButton->AddComponent<ShowRewardedAd>();
  // With a custom panel the first placement text comes from the current level's type, here Cake
  // giving "Cake_Ending", and Location follows as the second.
  offer->customPanel = true;
  offer->Location = "Revive";
  int rewarded = 0;
  offer->OnRewarded.AddListener([&] { ++rewarded; });
  RewardedAdAdapter* adapter = reviveButton->AddComponent<RewardedAdAdapter>();
  int adapterRewarded = 0;
  adapter->OnRewardComplete.AddListener([&] { ++adapterRewarded; });
  // Lets the newly added components start before the button is pressed.
  frame();

  button->Press();
  play(3);
  EXPECT_EQ(placements(), (std::vector<Strings>{{"Cake_Ending", "Revive"}}));
  EXPECT_EQ(rewarded, 1);

  // The adapter sits on the same object as the offer but raises its own event. A reward callback
  // left over from the first request would push rewarded to 2.
  adapter->CallRewardedAd();
  play(3);
  EXPECT_EQ(placements().back(), (Strings{"Reward Adapter"}));
  EXPECT_EQ(adapterRewarded, 1);
  EXPECT_EQ(rewarded, 1);  // the newest request's reward only
}

}  // namespace
}  // namespace game
