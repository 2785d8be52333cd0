/*
 * Connects the daily reward window to its controller and decides whether the window opens on this
 * visit to the map. OnEnable subscribes to the controller, Start fills the day items and wires the
 * buttons, and the controller's onInitialize leads through decide to the per-frame countdown.
 * UpdateUI redraws the window from the controller's offer, and CheckTimeDifference calls it again
 * when the wait runs out. A claim goes through the controller, which calls back into OnClaimPrize
 * or OnClaimPrize2x for the payment. Closing the window, or deciding not to open it, calls Set on
 * controller so that the map goes on.
 */
#include "game_flow/daily_rewards_interface.h"

#include <algorithm>

#include "game_flow/game_data.h"
#include "game_flow/level_map.h"
#include "game_flow/sound_manager.h"
#include "platform/content/scene_manager.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"
#include "rewards/timer_control1.h"

namespace game {

using namespace platform;

namespace {


void SetShown(const Ref<Button>& button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}

void onClick(const Ref<Button>& button, std::function<void()> call) {
  if (button) button->onClick.AddListener(std::move(call));
}

}  // namespace

// ---- DailyRewardUI ------------------------------------------------------------------------------

void DailyRewardUI::Reflect(FieldVisitor& v) {
  v("day", day);
  v("state", state);
  v("background", background);
  v("textDay", textDay);
  v("textReward", textReward);
  v("claimedMark", claimedMark);
  v("availableMark", availableMark);
  v("colorAvailable", colorAvailable);
  v("colorUnavailable", colorUnavailable);
  v("colorClaimed", colorClaimed);
}

void DailyRewardUI::Refresh() {
  if (textDay) textDay->text = "DAY " + std::to_string(day);
  // The space is added together with the unit, so a reward of 100 without one shows plain 100.
  if (textReward) textReward->text = std::to_string(reward.reward) + (reward.unit.empty() ? "" : " " + reward.unit);
  if (background) {
    background->color = state == DailyRewardState::UNCLAIMED_AVAILABLE ? colorAvailable
                        : state == DailyRewardState::CLAIMED        ? colorClaimed
                                                                    : colorUnavailable;
  }
  SetShown(claimedMark, state == DailyRewardState::CLAIMED);
  SetShown(availableMark, state == DailyRewardState::UNCLAIMED_AVAILABLE);
}

// ---- DailyRewardsInterface ----------------------------------------------------------------------

void DailyRewardsInterface::Reflect(FieldVisitor& v) {
  v("canvas", canvas);
  v("coinGenerator", coinGenerator);
  v("panelReward", panelReward);
  v("buttonCloseReward", buttonCloseReward);
  v("buttonClaim", buttonClaim);
  v("Claim2XButton", Claim2XButton);
  v("buttonClose", buttonClose);
  v("buttonCloseWindow", buttonCloseWindow);
  v("textTimeDue", textTimeDue);
  v("DoubleRewardtxt", DoubleRewardtxt);
  v("dailyRewardsUI", dailyRewardsUI);
  v("dailyRewards", dailyRewards);
  v("controller", controller);
  v("isDebug", isDebug);
  v("panelDebug", panelDebug);
  v("buttonAdvanceDay", buttonAdvanceDay);
  v("buttonAdvanceHour", buttonAdvanceHour);
  v("buttonReset", buttonReset);
  v("buttonReloadScene", buttonReloadScene);
  v("waitFor", waitFor);
}

// The program-wide controller wins over the one referenced in the scene, since it may have
// outlived an earlier scene. The scene's own is used when there is no program-wide one or it is
// not a DailyRewards.
DailyRewards* DailyRewardsInterface::rewards() const {
  DailyRewardsCore* programWide = DailyRewardsCore::Instance();
  if (DailyRewards* shared = programWide ? programWide->as<DailyRewards>() : nullptr) return shared;
  return dailyRewards.get();
}

void DailyRewardsInterface::OnEnable() {
  DailyRewards* controllerOfRewards = rewards();
  if (!controllerOfRewards) return;
  subscribed_ = controllerOfRewards;
  // Noted here for Start: a controller already initialized has raised onInitialize before this
  // subscription, and Listeners does not replay it.
  initializedBefore_ = controllerOfRewards->isInitialized;
  initializeId_ = controllerOfRewards->onInitialize.Add([this](bool error, const std::string& message) { OnInitialize(error, message); });
  claimId_ = controllerOfRewards->onClaimPrize.Add([this](int day) { OnClaimPrize(day); });
  claim2xId_ = controllerOfRewards->onClaimPrize2x.Add([this](int day) { OnClaimPrize2x(day); });
}

void DailyRewardsInterface::OnDisable() {
  // Goes by the remembered controller, not by rewards(), which may name another one by now; the
  // ids have meaning only in the lists that issued them.
  if (DailyRewards* old = subscribed_.get()) {
    old->onInitialize.Remove(initializeId_);
    old->onClaimPrize.Remove(claimId_);
    old->onClaimPrize2x.Remove(claim2xId_);
  }
  subscribed_ = Ref<DailyRewards>();
}

void DailyRewardsInterface::Start() {
  DailyRewards* controllerOfRewards = rewards();
  for (size_t i = 0; i < dailyRewardsUI.size(); ++i) {
    DailyRewardUI* item = dailyRewardsUI[i].get();
    if (!item) continue;
    // Days are numbered from the item's place in the list, and a null entry still uses up its
    // number. UpdateUI depends on them starting at 1, because availableReward 0 must match no
    // item.
    item->day = static_cast<int>(i) + 1;
    if (controllerOfRewards) item->reward = controllerOfRewards->GetReward(item->day);
  }
  SetShown(panelDebug, isDebug);
  SetShown(buttonCloseWindow, false);
  onClick(buttonClaim, [this] {
    // By the time ClaimPrize returns, OnClaimPrize has paid and the claim is stored, so UpdateUI
    // draws from the new state.
    if (DailyRewards* r = rewards()) r->ClaimPrize();
    readyToClaim = false;
    UpdateUI();
  });
  onClick(buttonCloseReward, [this] {
    SetShown(panelReward, false);
    closeWindow();
  });
  onClick(buttonClose, [this] { closeWindow(); });
  onClick(buttonCloseWindow, [this] { closeWindow(); });
  onClick(buttonAdvanceDay, [this] {
    if (DailyRewards* r = rewards()) r->debugTime = r->debugTime + TimeSpan::FromDays(1);
    UpdateUI();
  });
  onClick(buttonAdvanceHour, [this] {
    if (DailyRewards* r = rewards()) r->debugTime = r->debugTime + TimeSpan::FromHours(1);
    UpdateUI();
  });
  onClick(buttonReset, [this] {
    if (DailyRewards* r = rewards()) r->Reset();
    UpdateUI();
  });
  onClick(buttonReloadScene, [] {
    SceneManager& scenes = SceneManager::Instance();
    scenes.LoadScene(scenes.activeIndex());
  });
  if (!controllerOfRewards) {
    // No controller: nothing to show, and the map goes on.
    if (controller) controller->Set();
    return;
  }
  // A controller kept from an earlier visit to the map reads the time afresh for this one.
  if (initializedBefore_) controllerOfRewards->Restart();
  UpdateUI();
}

void DailyRewardsInterface::UpdateUI() {
  DailyRewards* r = rewards();
  if (!r) return;
  r->CheckRewards();
  bool anyAvailable = false;
  for (const Ref<DailyRewardUI>& itemRef : dailyRewardsUI) {
    DailyRewardUI* item = itemRef.get();
    if (!item) continue;
    // With lastReward 3 and day 4 on offer, items 1 to 3 are claimed, 4 is available and later
    // ones are unavailable. An offer of 0 matches none, so the claim buttons give way to
    // buttonClose.
    if (item->day == r->availableReward) {
      item->state = DailyRewardState::UNCLAIMED_AVAILABLE;
      anyAvailable = true;
      // The clamp keeps the index inside the seven-entry table even when more items are listed:
      // day 9 would use entry 6.
      const int index = std::clamp(item->day, 1, 7) - 1;
      if (DoubleRewardtxt) DoubleRewardtxt->text = "+" + std::to_string(DailyRewards::kDoubledClaim[index]);
    } else if (item->day <= r->lastReward) {
      item->state = DailyRewardState::CLAIMED;
    } else {
      item->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
    }
    item->Refresh();
  }
  SetShown(buttonClaim, anyAvailable);
  SetShown(Claim2XButton, anyAvailable);
  SetShown(buttonClose, !anyAvailable);
  if (anyAvailable && textTimeDue) textTimeDue->text = "You can claim your reward!";
  readyToClaim = anyAvailable;
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
  if (error) return;
  // Restart can raise onInitialize again; stopping the earlier sequence leaves a single decision
  // pending.
  StopSequence("decide");
  StartSequence("decide", decide());
}

// The window opens once the map's gift panels are closed, when a day is on offer (or the window is
// kept open) and a level was completed since the last claim; otherwise the map goes on at once.
Sequence DailyRewardsInterface::decide() {
  // Unset and inactive panels do not hold this up, and an empty list passes.
  co_await WaitUntil{[this] {
    return std::none_of(waitFor.begin(), waitFor.end(),
                        [](const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); });
  }};
  DailyRewards* r = rewards();
  if (!r) co_return;
  UpdateUI();
  const bool open = (r->availableReward > 0 || r->keepOpen) && GameData::CanShowDailyReward() == 1;
  SetShown(canvas, open);
  if (!open && controller) controller->Set();
  CheckTimeDifference();
  // Two countdowns at once would each call TickTime and run the controller's clock at double
  // speed.
  StopSequence("countdown");
  StartSequence("countdown", countdown());
}

Sequence DailyRewardsInterface::countdown() {
  while (true) {
    if (DailyRewards* r = rewards()) r->TickTime();
    CheckTimeDifference();
    co_await NextFrame();
  }
}

void DailyRewardsInterface::CheckTimeDifference() {
  if (readyToClaim) return;
  DailyRewards* r = rewards();
  if (!r) return;
  const TimeSpan left = r->GetTimeDifference();
  if (left > TimeSpan()) {
    if (textTimeDue) {
      textTimeDue->text = "Come back in " + FormatClock("{0:D2}:{1:D2}:{2:D2}", {left.Hours(), left.Minutes(), left.Seconds()}) +
                          " for your next reward";
    }
  } else {
    // UpdateUI recomputes the offer and overwrites readyToClaim with the result, so the flag set
    // here lasts only if an item matches the day on offer.
    readyToClaim = true;
    UpdateUI();
  }
}

void DailyRewardsInterface::OnClaimPrize(int day) {
  SetShown(Claim2XButton, false);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(SoundType::GiftOpen, 1);
  // Day 3 pays kClaim[2], which is 500. Days outside 1 to 7 pay nothing, which also guards the
  // array index.
  if (day >= 1 && day <= 7) Payouts::Pay("DailyRewards", DailyRewards::kClaim[day - 1]);
  if (coinGenerator) {
    const auto item = std::find_if(dailyRewardsUI.begin(), dailyRewardsUI.end(),
                                   [day](const Ref<DailyRewardUI>& ui) { return ui && ui->day == day; });
    // The coins start from the claimed day's item; without a match the generator stays where it
    // is.
    if (item != dailyRewardsUI.end()) coinGenerator->transform()->setPosition((*item)->transform()->position());
    coinGenerator->Generate(nullptr, -1);
  }
  Invoke("HideDailyReward", 3, [this] { HideDailyReward(); });
}

void DailyRewardsInterface::OnClaimPrize2x(int day) {
  SetShown(Claim2XButton, false);
  SetShown(buttonClaim, false);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(SoundType::GiftOpen, 1);
  // Passes the single amount with a 2, so 500 and 2 for day 3; kDoubledClaim, 1000 there, serves
  // the label in UpdateUI.
  if (day >= 1 && day <= 7) Payouts::Pay("DailyRewards", DailyRewards::kClaim[day - 1], 2);
  Invoke("HideDailyReward", 3, [this] { HideDailyReward(); });
}

void DailyRewardsInterface::ClaimPrize2X() {
  if (DailyRewards* r = rewards()) r->ClaimPrize2X();
  readyToClaim = false;
  UpdateUI();
}

void DailyRewardsInterface::closeWindow() {
  SetShown(canvas, false);
  if (controller) controller->Set();
}

// Both claims schedule this with a delay of 3, so the window closes even when the player presses
// nothing more.
void DailyRewardsInterface::HideDailyReward() {
  if (controller) controller->Set();
  SetShown(canvas, false);
}

AISLE_REGISTER_COMPONENT(DailyRewardUI)
AISLE_REGISTER_COMPONENT(DailyRewardsInterface)
AISLE_SCENE_METHOD(DailyRewardsInterface, ClaimPrize2X)
AISLE_SCENE_METHOD(DailyRewardsInterface, HideDailyReward)

}  // namespace game
