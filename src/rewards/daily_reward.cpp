/*
 * Keeps a claim calendar whose whole state lives in the store, while the slots on screen are
 * redrawn from it. SetupRewards gathers the slots into alldays, and SetDay draws each one after
 * isAvailable has brought the stored state up to today. The claim count doubles as the index of
 * the next slot, which works because slots are claimed in order. ClaimRewardNormal changes the
 * state, pays and redraws, and its date stamp stops another slot from opening the same day.
 * alldays has to be filled before the other calls, since they reach only the slots in it.
 */
#include "rewards/daily_reward.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/maths/format.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/payouts.h"

namespace game {

using namespace platform;

namespace {

KeyValueStore& store() { return Prefs::Current(); }


}  // namespace

void Day::Reflect(FieldVisitor& v) {
  v("day", day);
  v("icon", icon);
  v("amount", amount);
}

// ---- RewardDay ----------------------------------------------------------------------------------

void RewardDay::Reflect(FieldVisitor& v) {
  v("day_txt", day_txt);
  v("Icon", Icon);
  v("amount_txt", amount_txt);
  v("button", button);
  v("reward", reward);
  v("CollectedImage", CollectedImage);
  v("Lock", Lock);
}

// The object's name is part of the key, so slots need distinct names, and renaming one loses its
// state. A slot named Day3 uses Day3_available and Day3_collected.
bool RewardDay::available() const { return store().GetInt(name() + "_available", 0) == 1; }
void RewardDay::setAvailable(bool value) { store().SetInt(name() + "_available", value ? 1 : 0); }
bool RewardDay::Collected() const { return store().GetInt(name() + "_collected", 0) == 1; }
void RewardDay::setCollected(bool value) { store().SetInt(name() + "_collected", value ? 1 : 0); }

// Swaps open (available, not collected) for claimed (collected, not available). The lock and the
// button keep their look until SetDay redraws the slot.
void RewardDay::Collect() {
  setCollected(true);
  setAvailable(false);
  SetShown(reward, false);
  SetShown(CollectedImage, true);
}

// ---- CollectionDate -----------------------------------------------------------------------------

int CollectionDate::day() { return store().GetInt("CollectionDay", 0); }
void CollectionDate::setDay(int value) { store().SetInt("CollectionDay", value); }
int CollectionDate::month() { return store().GetInt("CollectionMonth", 0); }
void CollectionDate::setMonth(int value) { store().SetInt("CollectionMonth", value); }
int CollectionDate::year() { return store().GetInt("CollectionYear", 0); }
void CollectionDate::setYear(int value) { store().SetInt("CollectionYear", value); }

// ---- DailyReward --------------------------------------------------------------------------------

int DailyReward::CollectedRewards() { return std::clamp(store().GetInt("CollectedRewards", 0), 0, 7); }
void DailyReward::SetCollectedRewards(int value) { store().SetInt("CollectedRewards", std::clamp(value, 0, 7)); }

void DailyReward::Reflect(FieldVisitor& v) {
  v("Days", Days);
  v("SetupDelay", SetupDelay);
}

void DailyReward::Start() {
  if (SetupDelay <= 0) {
    SetupRewards();
  } else {
    Invoke("SetupRewards", SetupDelay, [this] { SetupRewards(); });
  }
}

void DailyReward::SetupRewards() {
  // Emptied first so that a repeated setup does not list slots twice. The order found here pairs
  // each slot with the entry of Days at the same index.
  alldays.clear();
  for (RewardDay* slot : gameObject()->GetComponentsInChildren<RewardDay>(true)) alldays.emplace_back(slot);
  refreshSlots();
  // Runs after the redraw, which has already opened whatever slot is due today.
  if (!isAvailable()) disableObject();
}

void DailyReward::SetDay(int day) {
  // Called for its effect, not its answer: a reset or a newly opened slot must be stored before
  // the flags are read below.
  isAvailable();
  // The index counts from 0, unlike the day number shown, and the shorter of the two lists sets
  // the limit.
  if (day < 0 || day >= static_cast<int>(alldays.size()) || day >= static_cast<int>(Days.size())) return;
  RewardDay* slot = alldays[static_cast<size_t>(day)].get();
  if (!slot) return;
  const Day& content = Days[static_cast<size_t>(day)];
  if (slot->day_txt) slot->day_txt->text = "DAY " + std::to_string(content.day);
  if (slot->Icon) slot->Icon->sprite = content.icon;
  if (slot->amount_txt) slot->amount_txt->text = std::to_string(content.amount);
  const bool collected = slot->Collected();
  SetShown(slot->CollectedImage, collected);
  SetShown(slot->reward, !collected);
  const bool open = slot->available();
  SetShown(slot->Lock, !open);
  if (slot->button) slot->button->interactable = open;
}

// More than a query: it may start a new cycle or open a slot in the store before it answers.
// Repeated calls on the same day settle on the same state, so SetDay can call it for every slot.
bool DailyReward::isAvailable() {
  const int collected = CollectedRewards();
  if ((collected == 0 || collected == 7) && !RewardCollectedToday()) {
    ResetAllDays();
    // A new cycle counts its claims from the first slot again.
    SetCollectedRewards(0);
  }
  // After a reset the count is 0 and this returns at once, so a new cycle begins with just its
  // first slot open.
  openNextDay();
  return std::any_of(alldays.begin(), alldays.end(),
                     [](const Ref<RewardDay>& slot) { return slot && slot->available() && !slot->Collected(); });
}

void DailyReward::openNextDay() {
  const int collected = CollectedRewards();
  if (collected == 0 || collected == 7 || RewardCollectedToday()) return;
  // A panel with fewer than seven slots can run out before the count reaches 7.
  if (collected >= static_cast<int>(alldays.size())) return;
  const bool anyOpen = std::any_of(alldays.begin(), alldays.end(),
                                   [](const Ref<RewardDay>& slot) { return slot && slot->available(); });
  RewardDay* next = alldays[static_cast<size_t>(collected)].get();
  // A slot left unclaimed stays the only open one, so missed days do not pile up. With two claims
  // made, index 2, the third slot, is opened.
  if (!anyOpen && next && !next->Collected()) next->setAvailable(true);
}

// A date never stored reads as 0/0/0 and matches no real day, so a first run counts as not
// collected.
bool DailyReward::RewardCollectedToday() const {
  const DateTime today = DateTime::Now();
  return RewardCollectionDate.day() == today.Day() && RewardCollectionDate.month() == today.Month() &&
         RewardCollectionDate.year() == today.Year();
}

void DailyReward::SetRewardCollectionDate() {
  // One reading of the clock supplies all three parts, so midnight cannot mix two dates.
  const DateTime today = DateTime::Now();
  RewardCollectionDate.setDay(today.Day());
  RewardCollectionDate.setMonth(today.Month());
  RewardCollectionDate.setYear(today.Year());
}

void DailyReward::ResetAllDays() {
  for (const Ref<RewardDay>& slot : alldays) {
    if (!slot) continue;
    slot->setAvailable(false);
    slot->setCollected(false);
  }
  // Must follow the loop, which closes every slot, this one included.
  if (!alldays.empty() && alldays.front()) alldays.front()->setAvailable(true);
}

void DailyReward::ClaimRewardNormal() {
  for (const Ref<RewardDay>& slot : alldays) {
    if (slot && slot->available() && !slot->Collected()) {
      slot->Collect();
      SetCollectedRewards(CollectedRewards() + 1);
    }
  }
  // Has to come before the redraw: at seven claims with an older date, isAvailable would reset the
  // calendar at once.
  SetRewardCollectionDate();
  // Read after the loop, so it already points past the slots just collected. In a new cycle the
  // loop takes index 0, n becomes 1, and index 1 is paid and collected, leaving the count at 2.
  const int n = CollectedRewards();
  if (n >= static_cast<int>(alldays.size()) || n >= static_cast<int>(Days.size())) {
    // No slot after the claimed ones: nothing is paid and the panel stays, its slots redrawn.
    refreshSlots();
    return;
  }
  Payouts::Pay("DailyReward", Days[static_cast<size_t>(n)].amount);
  if (alldays[static_cast<size_t>(n)]) alldays[static_cast<size_t>(n)]->Collect();
  SetCollectedRewards(n + 1);
  SetRewardCollectionDate();
  refreshSlots();
  // The delay leaves the redrawn slots in view for a second before the panel closes.
  Invoke("disableObject", 1, [this] { disableObject(); });
}

void DailyReward::refreshSlots() {
  for (int i = 0; i < static_cast<int>(alldays.size()); ++i) SetDay(i);
}

void DailyReward::CollectReward(int day) {
  // Days count from 1 here: 1 gives index 0, 0 or less also gives 0, and 9 is held at 6. This path
  // pays nothing and does not redraw the panel.
  const int index = std::min(std::max(day - 1, 0), 6);
  if (index < static_cast<int>(alldays.size()) && alldays[static_cast<size_t>(index)]) {
    alldays[static_cast<size_t>(index)]->Collect();
  }
  SetCollectedRewards(CollectedRewards() + 1);
  SetRewardCollectionDate();
}

void DailyReward::disableObject() { gameObject()->SetActive(false); }

AISLE_REGISTER_COMPONENT(RewardDay)
AISLE_REGISTER_COMPONENT(DailyReward)
AISLE_SCENE_METHOD(DailyReward, ClaimRewardNormal)
AISLE_SCENE_METHOD_INT(DailyReward, CollectReward)
AISLE_SCENE_METHOD(DailyReward, disableObject)

}  // namespace game
