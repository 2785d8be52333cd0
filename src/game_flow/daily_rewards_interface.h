#pragma once
// The map's seven-day login window: the seven days with their looks, the claim (once, or doubled
// through a rewarded video), the countdown to the next reward, and, whenever the window closes or
// decides not to open, the start of the map's walk (LevelSelectionController::Set). It opens only
// after a level was completed (GameData::CanShowDailyReward), and only once the gift panels the map
// shows first (waitFor) are closed.

#include <string>
#include <vector>

#include "game_flow/daily_rewards.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/maths/color.h"
#include "platform/maths/enum_names.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

class CoinsGenerator;
class LevelSelectionController;

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

// One day of the window.
class DailyRewardUI : public platform::Component {
  AISLE_COMPONENT(DailyRewardUI)

 public:
  int day = 0;
  Reward reward;
  DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
  platform::Ref<platform::Image> background;
  platform::Ref<platform::Text> textDay, textReward;
  platform::Ref<platform::GameObject> claimedMark, availableMark;
  platform::Color colorAvailable = platform::Color::White();
  platform::Color colorUnavailable = platform::Color::White();
  platform::Color colorClaimed = platform::Color::White();

  void Reflect(platform::FieldVisitor& v) override;
  // Redraws the day in the look of its state.
  void Refresh();
};

class DailyRewardsInterface : public platform::Component {
  AISLE_COMPONENT(DailyRewardsInterface)

 public:
  platform::Ref<platform::GameObject> canvas;
  platform::Ref<CoinsGenerator> coinGenerator;
  platform::Ref<platform::GameObject> panelReward;
  platform::Ref<platform::Button> buttonCloseReward, buttonClaim, Claim2XButton, buttonClose, buttonCloseWindow;
  platform::Ref<platform::Text> textTimeDue, DoubleRewardtxt;
  std::vector<platform::Ref<DailyRewardUI>> dailyRewardsUI;
  bool readyToClaim = false;
  platform::Ref<DailyRewards> dailyRewards;
  platform::Ref<LevelSelectionController> controller;
  bool isDebug = false;
  platform::Ref<platform::GameObject> panelDebug;
  platform::Ref<platform::Button> buttonAdvanceDay, buttonAdvanceHour, buttonReset, buttonReloadScene;
  // Panels the map may show when it opens (the gifts): the window decides once they are all closed.
  std::vector<platform::Ref<platform::GameObject>> waitFor;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void ClaimPrize2X();
  void HideDailyReward();

  // The controller the window works with: the program-wide one when there is one, else its own.
  DailyRewards* rewards() const;

 private:
  void UpdateUI();
  void OnInitialize(bool error, const std::string& message);
  void OnClaimPrize(int day);
  void OnClaimPrize2x(int day);
  void CheckTimeDifference();
  void closeWindow();
  platform::Sequence decide();
  platform::Sequence countdown();

  platform::Ref<DailyRewards> subscribed_;
  int initializeId_ = 0, claimId_ = 0, claim2xId_ = 0;
  bool initializedBefore_ = false;  // the controller knew the time before the window listened
};

}  // namespace game

AISLE_ENUM_NAMES(game::DailyRewardState, "UNCLAIMED_AVAILABLE", "UNCLAIMED_UNAVAILABLE", "CLAIMED")
