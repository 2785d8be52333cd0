#pragma once
// AdNetworkBase: what the ads manager needs of an ad network component, and the plumbing both
// network components share: the network's SDK answers on its own thread, and every answer is
// handed to the main thread through the ThreadDispatcher before it touches the game (reports to
// analytics, the manager's reward callback, the next load).
//
// AdConstants: the small facts the ads module reads about the device and the player.

#include <functional>
#include <string>
#include <vector>

#include "platform/outside/ad_network_sdk.h"
#include "platform/core/component.h"
#include "services/analytics/analytics_manager.h"

namespace game {

class AdsManager;

struct AdConstants {
  AdConstants() = delete;

  // True in the run in which the privacy policy was first shown.
  static inline bool IsFirstOpen = false;
  // The device reports some internet reachability.
  static bool InternetAvailable();
  static bool AdsAvailable() { return InternetAvailable(); }
  // The persisted "PrivacyPolicy" is 1.
  static bool PolicyAccepted();
  static void AcceptPolicy();
};

// A list of callbacks with no arguments, raised on the main thread.
class AdEventList {
 public:
  void Add(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
  void Clear() { listeners.clear(); }
  void Raise() const {
    const auto copy = listeners;  // a listener may add or clear
    for (const auto& listener : copy) listener();
  }
  bool empty() const { return listeners.empty(); }

 private:
  std::vector<std::function<void()>> listeners;
};

class AdNetworkBase : public platform::Component {
 public:
  bool isInitialized = false;
  AdEventList OnSDKInitilized;
  AdEventList OnAppOpenLoaded;

  virtual void Initialize() = 0;
  virtual bool HasInterstitial() = 0;
  virtual bool HasRewarded() = 0;

 protected:
  // The simulated SDK this component wraps, and how analytics names the network.
  virtual platform::AdNetworkSdk& sdk() const = 0;
  virtual AdNetwork network() const = 0;

  // Hooks run on the main thread after the common handling of an answer.
  virtual void onInitialized() {}
  virtual void onLoaded(platform::AdFormat) {}
  virtual void onLoadFailed(platform::AdFormat) {}
  virtual void onClosed(platform::AdFormat) {}
  virtual void onRevenue(const platform::AdRevenue&) = 0;

  // Points the SDK's answers at this component (through the dispatcher). Answers that arrive
  // once the component is gone are dropped on the main thread.
  void listen();
  // Starts a load of the unit and reports the request.
  void load(platform::AdFormat format, const std::string& unitId);
  // True when the unit holds a loaded ad; once initialised and with none loaded or loading,
  // starts loading one.
  bool hasLoaded(platform::AdFormat format, const std::string& unitId);
  // Shows the loaded full-screen ad of the unit with the manager's current placement.
  void showFullScreen(platform::AdFormat format, const std::string& unitId);

  static AdsManager* manager();

 private:
  void answerInitialized(bool success, const std::string& reason);
  void answerReward();
  void answerClosed(platform::AdFormat format);

  bool rewardEarned = false;  // the rewarded video showing has granted its reward
};

// The placement texts of a request as one text for the network ("Gameplay/Magnet").
std::string PlacementText(const std::vector<std::string>& placement);

}  // namespace game
