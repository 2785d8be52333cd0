#pragma once
// AnalyticsManager: the game's narrow doors to the analytics services.
// - Custom events ("Ads", "Extras", "GameData") go to the event-metrics service with a nested JSON
//   parameter text: ["LVL_3", "Start"] gives {"LVL_3":"Start"}, ["a", "b", "c"] gives
//   {"a":{"b":"c"}} and a single text gives that text in quotes.
// - The ad adapters report requests, loads, failures and impressions (as "Ads" events) and the
//   revenue of every paid impression (as the web analytics event "ad_impression").
// Texts are escaped as JSON strings (quote, backslash, control characters), so any text gives a
// valid JSON parameter text; texts without those characters come out exactly as they are.
//
// The one thing it remembers, the placement of the last ad request, belongs to the world (it is a
// world system): world.system<AnalyticsManager>().PlacementName.
//
// Main thread only: the ad adapters hand their callbacks to the main thread (ThreadDispatcher)
// before they report.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/outside/ad_network_sdk.h"

namespace game {

// The event name sent to the event-metrics service is the member's name.
enum class AnalyticsType { Ads = 0, Extras = 1, GameData = 2 };
enum class AdNetwork { Admob = 0, Applovin = 1, ironSource = 2 };
// Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4: the formats of the ad SDKs,
// named by platform::AdFormatName.
using AdFormat = platform::AdFormat;
enum class AdAction { Request = 0, Loaded = 1, Failed = 2, Impression = 3 };

const char* AnalyticsTypeName(AnalyticsType type);  // "Ads", "Extras", "GameData"
const char* AdNetworkName(AdNetwork network);       // "Admob", "Applovin", "ironSource"
const char* AdActionName(AdAction action);          // "Request", "Loaded", "Failed", "Impression"

// The direct network's paid event: revenue in millionths of a currency unit.
struct AdValue {
  std::int64_t Value = 0;
  std::string CurrencyCode;
};

// The mediation network's paid event.
struct AdInfo {
  double Revenue = 0.0;
  std::string NetworkName;       // the network that served the ad
  std::string AdUnitIdentifier;
};

class AnalyticsManager : public platform::WorldSystem {
 public:
  explicit AnalyticsManager(platform::World&) {}

  // The placement of the last interstitial or rewarded request, set by the ads manager.
  std::vector<std::string> PlacementName;

  // An event named after `type` with the nested JSON of `data`. An empty list is refused with a
  // warning and nothing is sent.
  static void SendCustomEvent(AnalyticsType type, const std::vector<std::string>& data);

  // Only when the ad settings' LogAdEvents is on: "Ads" with {"<format>":{"Networks":{"<network>":"<action>"}}}.
  static void Ads_ReportLogs(AdNetwork network, AdFormat format, AdAction action);
  // "Ads" with {"<format>":{"Placements":<nested PlacementName>}} whatever LogAdEvents says, then
  // the impression log. Before any placement was set, the placements read null.
  static void Ads_ReportPlacement(AdNetwork network, AdFormat format);

  static void ReportAdmobRevenue_Firebase(const AdValue& value, AdFormat format);
  static void ReportApplovinRevenue_Firebase(const AdInfo& info, AdFormat format);

 private:
  // The nested JSON of a list of texts; "null" for an empty list.
  static std::string buildJSon(const std::vector<std::string>& data);
};

}  // namespace game
