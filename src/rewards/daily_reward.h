#pragma once
// The seven-slot calendar reward: a row of day slots, each with a coin amount. A slot is locked,
// open or claimed; the slots' states, the number of claims ("CollectedRewards") and the local date
// of the last claim ("CollectionDay", "CollectionMonth", "CollectionYear") are kept in the store.
//
// The first slot opens on the first day and again whenever a finished cycle (seven claims, or none)
// meets a new calendar day, which starts the count of claims again. A new calendar day after a claim opens the slot after the claimed ones.
// A claim collects every open slot and then also the slot after them, whose amount it pays. The
// panel sets itself up SetupDelay seconds after it is created, and closes then when no slot is open.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

// One slot's content.
struct Day {
  int day = 0;
  std::string icon;
  int amount = 0;

  void Reflect(platform::FieldVisitor& v);
};

// One slot of the panel; its state is stored under its object's name.
class RewardDay : public platform::Component {
  AISLE_COMPONENT(RewardDay)

 public:
  platform::Ref<platform::Text> day_txt;
  platform::Ref<platform::Image> Icon;
  platform::Ref<platform::Text> amount_txt;
  platform::Ref<platform::Button> button;
  platform::Ref<platform::GameObject> reward, CollectedImage, Lock;

  void Reflect(platform::FieldVisitor& v) override;

  bool available() const;
  void setAvailable(bool value);
  bool Collected() const;
  void setCollected(bool value);

  void Collect();
};

// The local calendar date of the last claim.
struct CollectionDate {
  static int day();
  static void setDay(int value);
  static int month();
  static void setMonth(int value);
  static int year();
  static void setYear(int value);
};

class DailyReward : public platform::Component {
  AISLE_COMPONENT(DailyReward)

 public:
  std::vector<Day> Days;
  std::vector<platform::Ref<RewardDay>> alldays;
  float SetupDelay = 2;
  CollectionDate RewardCollectionDate;

  // Claims so far, 0 to 7 (a stored value outside that range reads and writes clamped).
  static int CollectedRewards();
  static void SetCollectedRewards(int value);

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;

  void SetupRewards();
  void SetDay(int day);
  bool isAvailable();
  bool RewardCollectedToday() const;
  void SetRewardCollectionDate();
  void ResetAllDays();
  void ClaimRewardNormal();
  void CollectReward(int day);
  void disableObject();

 private:
  // Opens the slot after the claimed ones on a new calendar day.
  void openNextDay();
  // Redraws every slot (SetDay).
  void refreshSlots();
};

}  // namespace game
