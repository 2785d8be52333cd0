/*
 * Turns game and ad happenings into events for two services. Custom and ad events go to the
 * event-metrics service as a name and one JSON text, while paid impressions go to the web
 * analytics service as named parameters. An impression makes use of two pieces of state: the
 * world's PlacementName, left there by the last request, and the stored ad settings, which
 * Ads_ReportLogs asks before it sends.
 */
#include "services/analytics/analytics_manager.h"

#include <string_view>

#include "platform/outside/analytics_services.h"
#include "platform/core/log.h"
#include "platform/maths/json_string.h"
#include "platform/outside/outside_services.h"
#include "services/ads/ads_remote_settings.h"
#include "services/common/data_base.h"

namespace game {
namespace {

// The text of an ad event, kept from event to event (ad answers reach the game on more than one
// thread), so that writing one takes no memory once the text has grown.
std::string& adsEventText() {
  // Each thread has one text, and a second call on the same thread wipes what the first caller
  // wrote. Finish with the reference before asking for it again.
  thread_local std::string text;
  text.clear();
  return text;
}

void reportAdsEvent(const std::string& parameters) {
  platform::Services::EventMetrics().ReportEvent(AnalyticsTypeName(AnalyticsType::Ads), parameters);
}

}  // namespace

const char* AnalyticsTypeName(AnalyticsType type) {
  switch (type) {
    case AnalyticsType::Ads: return "Ads";
    case AnalyticsType::Extras: return "Extras";
    case AnalyticsType::GameData: return "GameData";
  }
  // Reached by a value outside the enum, such as a cast integer, so callers get a usable name and
  // never null.
  return "Extras";
}

const char* AdNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::Admob: return "Admob";
    case AdNetwork::Applovin: return "Applovin";
    case AdNetwork::ironSource: return "ironSource";
  }
  return "Admob";
}

const char* AdActionName(AdAction action) {
  switch (action) {
    case AdAction::Request: return "Request";
    case AdAction::Loaded: return "Loaded";
    case AdAction::Failed: return "Failed";
    case AdAction::Impression: return "Impression";
  }
  return "Request";
}

// Each text but the last opens an object and becomes its key; the last is the innermost value. For
// ["a", "b", "c"] the loop writes {"a":{"b": and then come "c" and two closing braces, one per
// key. The empty list must leave first: back() needs an element, and size() - 1 would wrap round
// to a huge count.
std::string AnalyticsManager::buildJSon(const std::vector<std::string>& data) {
  if (data.empty()) return "null";
  std::string sb;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    sb += '{';
    platform::AppendJsonQuoted(sb, data[i]);
    sb += ':';
  }
  platform::AppendJsonQuoted(sb, data.back());
  sb.append(data.size() - 1, '}');
  return sb;
}

void AnalyticsManager::SendCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  if (data.empty()) {
    platform::Log::Warning(std::string("Analytics: custom event ") + AnalyticsTypeName(type) +
                           " without texts, not sent");
    return;
  }
  platform::Services::EventMetrics().ReportEvent(AnalyticsTypeName(type), buildJSon(data));
}

void AnalyticsManager::Ads_ReportLogs(AdNetwork network, AdFormat format, AdAction action) {
  // Asked before any text is built, so with logging off a call costs no more than the settings
  // lookup.
  if (!DataBase<AdsRemoteSettings>::Instance().LogAdEvents) return;
  std::string& text = adsEventText();
  text += "{\"";
  text += platform::AdFormatName(format);
  text += "\":{\"Networks\":{\"";
  text += AdNetworkName(network);
  text += "\":\"";
  text += AdActionName(action);
  // Closes the three objects opened above: the outer one, the format's and the one under
  // "Networks". The network and action names are fixed words with nothing to escape, so they are
  // joined in directly.
  text += "\"}}}";
  reportAdsEvent(text);
}

void AnalyticsManager::Ads_ReportPlacement(AdNetwork network, AdFormat format) {
  std::string text = "{\"";
  text += platform::AdFormatName(format);
  text += "\":{\"Placements\":";
  // Already a complete JSON value, so it goes in without quotes: ["Shop", "Top"] becomes
  // {"Shop":"Top"}, and an empty list becomes a bare null.
  text += buildJSon(platform::World::Current().system<AnalyticsManager>().PlacementName);
  text += "}}";
  reportAdsEvent(text);
  Ads_ReportLogs(network, format, AdAction::Impression);
}

void AnalyticsManager::ReportAdmobRevenue_Firebase(const AdValue& value, AdFormat format) {
  // Divided in single precision and sent widened to a double: 2500 millionths give 0.0025f.
  const float revenue = static_cast<float>(value.Value) / 1000000.0f;
  // AdValue names no serving network, so the source is a fixed text; the currency code is passed
  // on as received.
  platform::Services::Web().LogEvent(
      "ad_impression", {{"ad_platform", std::string("Admob")},
                        {"ad_source", std::string("Simple Admob")},
                        {"ad_format", std::string("Admob_") + platform::AdFormatName(format)},
                        {"value", static_cast<double>(revenue)},
                        {"currency", value.CurrencyCode}});
}

// Unlike the Admob report, the revenue is sent undivided, as the double it arrives as. AdInfo has
// no currency field, so USD is fixed here.
void AnalyticsManager::ReportApplovinRevenue_Firebase(const AdInfo& info, AdFormat format) {
  platform::Services::Web().LogEvent(
      "ad_impression", {{"ad_platform", std::string("AppLovin")},
                        {"ad_source", info.NetworkName},
                        {"ad_unit_name", info.AdUnitIdentifier},
                        {"ad_format", std::string("Applovin_") + platform::AdFormatName(format)},
                        {"value", info.Revenue},
                        {"currency", std::string("USD")}});
}

}  // namespace game
