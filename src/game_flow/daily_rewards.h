#pragma once
// The map's seven-day login reward: which day's reward the player may claim, worked out from the
// time of the last claim. DailyRewardsCore holds the time source (a world-clock web service, read
// once with a few retries, then advanced with real time) and the single-instance rule; DailyRewards
// adds the rewards, the claim and the stored keys "LastReward", "LastRewardTime" and "DebugTime".
//
//   rewards->onInitialize.Add([](bool error, const std::string& why) { ... });  // time known
//   rewards->ClaimPrize();   // raises onClaimPrize(day) when a day is claimable
//
// A reward is claimable from 24 hours after the last claim until 48 hours after it; later than that
// the cycle starts again at day 1. When the world clock cannot be reached at all, the device's own
// clock is used instead, so the map always goes on. A world clock out of reach is a condition of
// the network, not a fault of the game: the log warns about each failed request and the fall-back.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/sequence.h"
#include "platform/maths/format.h"
#include "services/common/singleton_x.h"

namespace platform {
class WebRequest;
}

namespace game {

// Callbacks added by code, called in the order they were added.
template <class... Args>
class Listeners {
 public:
  int Add(std::function<void(Args...)> listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void Remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void Invoke(Args... args) const {
    const auto copy = listeners_;  // a listener may remove itself
    for (const auto& entry : copy) entry.second(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
  int lastId_ = 0;
};

// One day's reward as the window shows it.
struct Reward {
  std::string unit;
  int reward = 0;
  std::string sprite;

  void Reflect(platform::FieldVisitor& v);
};

// The time source and the single-instance rule of a reward controller. The time is read when the
// controller starts (Start) and again with Restart().
class DailyRewardsCore : public SingletonX<DailyRewardsCore, SingletonLookup::StoredOnly> {
 public:
  int instanceId = 0;
  bool isSingleton = true;
  bool useWorldClockApi = true;
  std::string worldClockUrl;
  std::string worldClockFMT = "yyyy-MM-dd'T'HH:mmzzz";
  int maxRetries = 3;

  platform::DateTime worldClock;
  std::string errorMessage;
  bool isErrorConnect = false;
  platform::DateTime now;
  bool isInitialized = false;

  // (error, error text) once the time is known.
  Listeners<bool, const std::string&> onInitialize;

  void Awake() override;
  void Start() override;

  // Reads the time again and raises onInitialize once it is known (for a window that opens on a
  // controller that started in an earlier scene).
  void Restart();
  // One step of the clock: the frame's unscaled time is added to `now`.
  void TickTime();
  // The app went to the background (true) or came back (false).
  void OnApplicationPause(bool paused) override;

  // The stored key for this controller: the key itself, or "key_n" for controller number n.
  std::string prefsKey(const std::string& key) const;

 protected:
  void reflectCore(platform::FieldVisitor& v);
  // Called once the time is known, before onInitialize.
  virtual void onTimeKnown() = 0;

 private:
  platform::Sequence InitializeDate();
  platform::Sequence readWorldClock();
  bool readAnswer(const std::string& text);
};

class DailyRewards : public DailyRewardsCore {
  AISLE_COMPONENT(DailyRewards)

 public:
  // The coins paid for each day's claim, and doubled, days 1 to 7.
  static constexpr int kClaim[7] = {100, 200, 500, 700, 1000, 2000, 5000};
  static constexpr int kDoubledClaim[7] = {200, 400, 1000, 1400, 2000, 4000, 10000};

  std::vector<Reward> rewards;
  platform::DateTime lastRewardTime;
  int lastReward = 0;
  int availableReward = 0;
  bool keepOpen = true;
  platform::TimeSpan debugTime;

  Listeners<int> onClaimPrize;
  Listeners<int> onClaimPrize2x;

  void Reflect(platform::FieldVisitor& v) override;
  void OnApplicationPause(bool paused) override;

  void CheckRewards();
  void ClaimPrize();
  void ClaimPrize2X();
  Reward GetReward(int day) const;
  platform::TimeSpan GetTimeDifference() const;
  // Forgets every claim and the test offset.
  void Reset();

 protected:
  void onTimeKnown() override;

 private:
  void claim(const Listeners<int>& raised);
};

}  // namespace game
