/*
 * Holds what the ad networks share: sending requests to an SDK and bringing its answers back to
 * the main thread. A subclass's Initialize calls listen and then starts the SDK; the answers are
 * queued, reported to analytics where needed, and passed to the subclass's hooks. isInitialized
 * opens the way for checks and full-screen shows once a start succeeds. rewardEarned carries a
 * reward from its own answer to the close that follows.
 */
#include "services/ads/ad_network_base.h"

#include <utility>

#include "game_flow/game_data.h"
#include "platform/outside/device.h"
#include "platform/core/log.h"
#include "platform/store/store.h"
#include "services/ads/ads_manager.h"
#include "services/monitors/thread_dispatcher.h"

namespace game {

using platform::AdEvent;
using platform::AdFormat;

bool AdConstants::InternetAvailable() {
  return platform::Devices::Current().InternetReachability() != platform::Reachability::NotReachable;
}

// A stored value other than 1 counts as not accepted.
bool AdConstants::PolicyAccepted() { return GameData::PrivacyPolicy() == 1; }

void AdConstants::AcceptPolicy() {
  GameData::SetPrivacyPolicy(1);
  // Flushed at once so the choice does not wait for a later save.
  platform::Prefs::Current().Flush();
}

// Joins the parts with slashes: "Shop" and "Double" give "Shop/Double". An empty list gives empty
// text, and empty parts at the front add no slash.
std::string PlacementText(const std::vector<std::string>& placement) {
  std::string text;
  for (const std::string& part : placement) {
    if (!text.empty()) text += "/";
    text += part;
  }
  return text;
}

// Can be null, so callers test the result before using it.
AdsManager* AdNetworkBase::manager() { return SingletonX<AdsManager>::Instance(); }

void AdNetworkBase::listen() {
  ThreadDispatcher::Instance();  // the answers come back through its queue
  platform::Ref<AdNetworkBase> self(this);
  // Every answer arrives on the SDK's thread; only the copy of `self` is touched there.
  auto post = [self](std::function<void(AdNetworkBase&)> call) {
    // The Ref is tested when the queued call runs, not when it is queued, so an answer for a
    // component destroyed in between is dropped.
    ThreadDispatcher::Enqueue([self, call = std::move(call)] {
      if (self) call(*self);
    });
  };
  platform::AdNetworkListener listener;
  listener.initialized = [post](bool success, const std::string& reason) {
    // The reason is captured by value because the call runs later, when the SDK's string may be
    // gone.
    post([success, reason](AdNetworkBase& n) { n.answerInitialized(success, reason); });
  };
  // Each answer takes on to the main thread only what it uses of the event.
  listener.loaded = [post](const AdEvent& e) {
    post([format = e.format](AdNetworkBase& n) {
      // Analytics hears of the load before the subclass's hook acts on it.
      AnalyticsManager::Ads_ReportLogs(n.network(), format, AdAction::Loaded);
      n.onLoaded(format);
    });
  };
  listener.loadFailed = [post](const AdEvent& e) {
    post([format = e.format](AdNetworkBase& n) {
      AnalyticsManager::Ads_ReportLogs(n.network(), format, AdAction::Failed);
      n.onLoadFailed(format);
    });
  };
  listener.shown = [post](const AdEvent& e) {
    post([format = e.format](AdNetworkBase& n) {
      // Full-screen impressions also carry the placement they were asked for.
      if (platform::IsFullScreen(format)) {
        AnalyticsManager::Ads_ReportPlacement(n.network(), format);
      } else {
        AnalyticsManager::Ads_ReportLogs(n.network(), format, AdAction::Impression);
      }
    });
  };
  listener.showFailed = [post](const AdEvent& e) {
    post([format = e.format, reason = e.reason](AdNetworkBase& n) {
      platform::Log::Warning(std::string(AdNetworkName(n.network())) + " could not show " +
                             platform::AdFormatName(format) + ": " + reason);
    });
  };
  listener.revenue = [post](const platform::AdRevenue& r) {
    // Copied whole, since the subclasses report several of its fields.
    post([r](AdNetworkBase& n) { n.onRevenue(r); });
  };
  listener.rewardEarned = [post](const AdEvent&) {
    post([](AdNetworkBase& n) { n.answerReward(); });
  };
  listener.closed = [post](const AdEvent& e) {
    post([format = e.format](AdNetworkBase& n) { n.answerClosed(format); });
  };
  sdk().SetListener(std::move(listener));
}

void AdNetworkBase::load(AdFormat format, const std::string& unitId) {
  // Reported before the SDK is asked, so a request comes ahead of its Loaded or Failed entry.
  AnalyticsManager::Ads_ReportLogs(network(), format, AdAction::Request);
  sdk().Load(format, unitId);
}

// Answers whether an ad is ready and, if not, makes sure one is on its way. The IsLoading test
// keeps a caller that polls from sending a second request for the same unit.
bool AdNetworkBase::hasLoaded(AdFormat format, const std::string& unitId) {
  if (!isInitialized) return false;
  if (sdk().IsLoaded(format, unitId)) return true;
  if (!sdk().IsLoading(format, unitId)) load(format, unitId);
  return false;
}

void AdNetworkBase::showFullScreen(AdFormat format, const std::string& unitId) {
  if (!isInitialized) return;
  // The placement is read at the moment of showing, so PlacementName must be set before the show
  // is asked for.
  sdk().Show(format, unitId, PlacementText(world().system<AnalyticsManager>().PlacementName));
}

void AdNetworkBase::answerInitialized(bool success, const std::string& reason) {
  // A repeated answer after a successful start is ignored, so the first loads and the event happen
  // once.
  if (isInitialized) return;
  if (!success) {
    // Offline at the moment of starting: try again a little later.
    platform::Log::Warning(std::string(AdNetworkName(network())) + " did not start: " + reason);
    // isInitialized is still false, so Initialize passes its own guard and runs in full again; a
    // further failure schedules another try.
    Invoke("Initialize", 30, [this] { Initialize(); });
    return;
  }
  // Set before the hook and the event, so that handlers which check or show ads are not turned
  // away.
  isInitialized = true;
  onInitialized();
  OnSDKInitilized.Raise();
}

void AdNetworkBase::answerReward() {
  // Kept for answerClosed, which tells the manager whether the video that closed had earned its
  // reward.
  rewardEarned = true;
  AdsManager* ads = manager();
  if (!ads) return;
  // The manager notes the reward before the game's callback runs, so the callback finds it already
  // recorded.
  ads->NoteRewardGranted();
  if (ads->OnRewardCompleted) ads->OnRewardCompleted();
}

void AdNetworkBase::answerClosed(AdFormat format) {
  if (format == AdFormat::Rewarded) {
    if (AdsManager* ads = manager()) ads->NoteRewardClosed(rewardEarned);
    // Cleared after it is reported, so a next video closed early does not inherit this reward.
    rewardEarned = false;
  }
  // Comes last, so the manager has the outcome before the subclass requests the next ad.
  onClosed(format);
}

}  // namespace game
