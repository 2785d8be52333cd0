/*
 * Checks the texts that the analytics manager hands to the two analytics services. Custom events
 * and ad logs go to the metrics service as a name and a parameters text that itself holds JSON;
 * paid impressions go to the web service as a list of typed parameters. Ad logs and placement
 * reports end up as such nested texts too, and they depend on two pieces of shared state: the
 * LogAdEvents setting and the current PlacementName. Tests that check several situations clear the
 * recorded events in between.
 */
#include "services/analytics/analytics_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/service_test_world.h"

namespace game {
namespace {

using Json = nlohmann::json;
using testing::ServiceTestWorld;
using Strings = std::vector<std::string>;

class AnalyticsManagerTest : public ServiceTestWorld {};

TEST_F(AnalyticsManagerTest, CustomEventsAreNamedByTypeAndNestTheirTexts) {
  struct Case {
    AnalyticsType type;
    Strings texts;
    const char* name;
    const char* parameters;
  };
  // Each text becomes the key of an object around the rest, and the last becomes the innermost
  // value: Upgrade, Speed, Coins gives Speed:Coins inside Upgrade. A single text has no key to
  // stand under and is sent as a bare JSON string.
  const std::vector<Case> cases = {
      {AnalyticsType::GameData, {"LVL_3", "Start"}, "GameData", R"({"LVL_3":"Start"})"},
      {AnalyticsType::Extras, {"Upgrade", "Speed", "Coins"}, "Extras", R"({"Upgrade":{"Speed":"Coins"}})"},
      {AnalyticsType::Ads, {"a", "b", "c", "d"}, "Ads", R"({"a":{"b":{"c":"d"}}})"},
      {AnalyticsType::Extras, {"ANR appear_Menu"}, "Extras", R"("ANR appear_Menu")"},
      {AnalyticsType::GameData, {"LVL_12", "Endings", "Café ❤"}, "GameData", R"({"LVL_12":{"Endings":"Café ❤"}})"},
  };
  for (const Case& c : cases) AnalyticsManager::SendCustomEvent(c.type, c.texts);

  const auto sent = events("metrics");
  ASSERT_EQ(sent.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].parameters);
    EXPECT_EQ(Json::parse(sent[i].payload)["name"], cases[i].name);
    // The parameters are a string inside the payload and are not parsed here, so spacing and
    // escaping have to match the expected text exactly.
    EXPECT_EQ(Json::parse(sent[i].payload)["parameters"], cases[i].parameters);
  }
}

TEST_F(AnalyticsManagerTest, TextsWithQuotesBackslashesOrControlCharactersStillGiveValidJson) {
  // The text with a NUL needs its length of 9 given (three letters, NUL, four letters, bell);
  // without it the string would end after "nul". The last entry looks like JSON itself and must
  // stay plain text.
  const Strings awkward = {"say \"yes\"", R"(C:\dir\)", "two\nlines", "tab\there", std::string("nul\0bell\a", 9),
                           "\x1f", "\"", "{\"not\":\"nested\"}"};
  for (const std::string& text : awkward) {
    SCOPED_TRACE(text);
    platform::Services::Analytics().Clear();
    // The same text is used as outer key, inner key and value, so escaping is tested in all three
    // positions.
    AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {text, text, text});
    const std::string parameters = metricTexts().at(0);
    // With exceptions turned off, invalid text gives a discarded value, and the assertion can then
    // print the text that failed.
    const Json parsed = Json::parse(parameters, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << parameters;
    EXPECT_EQ(parsed, (Json{{text, {{text, text}}}}));
  }

  platform::Services::Analytics().Clear();
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"say \"hi\"", "a\\b", "x\ty\n\x01"});
  EXPECT_EQ(metricTexts(), (Strings{R"({"say \"hi\"":{"a\\b":"x\ty\n\u0001"}})"}));
}

TEST_F(AnalyticsManagerTest, AnEmptyCustomEventIsRefused) {
  AnalyticsManager::SendCustomEvent(AnalyticsType::GameData, {});
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(logged(platform::LogLevel::Warning, "Analytics: custom event GameData without texts, not sent"));
}

TEST_F(AnalyticsManagerTest, AdLogsNameFormatNetworkAndActionWhileLogAdEventsIsOn) {
  struct Case {
    AdNetwork network;
    AdFormat format;
    AdAction action;
    const char* text;
  };
  // The names are sent just as the enumerators are spelled, including the small first letter of
  // ironSource. Reports built on these texts would break if an enumerator were renamed along with
  // its text.
  const std::vector<Case> cases = {
      {AdNetwork::Admob, AdFormat::Interstitial, AdAction::Loaded, R"({"Interstitial":{"Networks":{"Admob":"Loaded"}}})"},
      {AdNetwork::Applovin, AdFormat::Rewarded, AdAction::Request, R"({"Rewarded":{"Networks":{"Applovin":"Request"}}})"},
      {AdNetwork::ironSource, AdFormat::AppOpen, AdAction::Failed, R"({"AppOpen":{"Networks":{"ironSource":"Failed"}}})"},
      {AdNetwork::Admob, AdFormat::MREC, AdAction::Impression, R"({"MREC":{"Networks":{"Admob":"Impression"}}})"},
      {AdNetwork::Admob, AdFormat::Banner, AdAction::Request, R"({"Banner":{"Networks":{"Admob":"Request"}}})"},
  };
  Strings expected;
  for (const Case& c : cases) {
    AnalyticsManager::Ads_ReportLogs(c.network, c.format, c.action);
    expected.push_back(c.text);
  }
  EXPECT_EQ(metricTexts(), expected);
  for (const auto& e : events("metrics")) EXPECT_EQ(Json::parse(e.payload)["name"], "Ads");

  // The earlier events are cleared first, so an empty list afterwards can only mean that the
  // switch held the new one back.
  platform::Services::Analytics().Clear();
  DataBase<AdsRemoteSettings>::Instance().LogAdEvents = false;
  AnalyticsManager::Ads_ReportLogs(AdNetwork::Admob, AdFormat::Interstitial, AdAction::Loaded);
  EXPECT_TRUE(events().empty());
}

TEST_F(AnalyticsManagerTest, AnImpressionReportsItsPlacementWhateverLogAdEventsSays) {
  world.system<AnalyticsManager>().PlacementName = {"Gameplay", "Magnet"};
  AnalyticsManager::Ads_ReportPlacement(AdNetwork::Admob, AdFormat::Rewarded);
  // One impression gives two events, in this order: the placement, then the network log. Only the
  // second depends on LogAdEvents, so with the switch off each report below leaves a single event.
  EXPECT_EQ(metricTexts(), (Strings{R"({"Rewarded":{"Placements":{"Gameplay":"Magnet"}}})",
                                    R"({"Rewarded":{"Networks":{"Admob":"Impression"}}})"}));

  platform::Services::Analytics().Clear();
  DataBase<AdsRemoteSettings>::Instance().LogAdEvents = false;
  world.system<AnalyticsManager>().PlacementName = {"Level Complete"};
  AnalyticsManager::Ads_ReportPlacement(AdNetwork::Applovin, AdFormat::Interstitial);
  // With no texts there is nothing to nest, and null is sent in their place. Unlike an empty
  // custom event, the report is not refused.
  world.system<AnalyticsManager>().PlacementName.clear();  // an impression before any placement was asked for
  AnalyticsManager::Ads_ReportPlacement(AdNetwork::Admob, AdFormat::Banner);
  EXPECT_EQ(metricTexts(), (Strings{R"({"Interstitial":{"Placements":"Level Complete"}})",
                                    R"({"Banner":{"Placements":null}})"}));
}

// Builds one entry of the web event's parameter list. The lists are JSON arrays, so the order of
// the entries counts in the comparisons below.
Json parameter(const char* name, const char* type, Json value) {
  return Json{{"name", name}, {"type", type}, {"value", std::move(value)}};
}

TEST_F(AnalyticsManagerTest, PaidImpressionsGoToWebAnalyticsWithTheirRevenue) {
  platform::Services::Web().SetCollectionEnabled(true);
  // The direct network's value is in millionths of the currency: 2500 becomes 0.0025. The
  // mediation revenue in the next call is already in whole units and passes through unchanged.
  AnalyticsManager::ReportAdmobRevenue_Firebase(AdValue{2500, "USD"}, AdFormat::Interstitial);
  AnalyticsManager::ReportApplovinRevenue_Firebase(AdInfo{0.0123, "Unity Ads", "unit-42"}, AdFormat::Rewarded);

  const auto sent = events("web");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Json::parse(sent[0].payload)["name"], "ad_impression");
  // The expected value is divided in float and then widened to double, because the exact
  // comparison needs the same rounding as the value sent. A division in double would differ in the
  // last digits.
  EXPECT_EQ(Json::parse(sent[0].payload)["parameters"],
            (Json{parameter("ad_platform", "string", "Admob"), parameter("ad_source", "string", "Simple Admob"),
                  parameter("ad_format", "string", "Admob_Interstitial"),
                  parameter("value", "double", static_cast<double>(2500 / 1000000.0f)),
                  parameter("currency", "string", "USD")}));
  // Checks the amount itself, independent of the formula above; the tolerance of 1e-9 leaves room
  // for the float rounding. Index 3 is the value here, while the mediation list has a unit name
  // before it and holds the value at index 4.
  EXPECT_NEAR(Json::parse(sent[0].payload)["parameters"][3]["value"].get<double>(), 0.0025, 1e-9);

  EXPECT_EQ(Json::parse(sent[1].payload)["name"], "ad_impression");
  EXPECT_EQ(Json::parse(sent[1].payload)["parameters"],
            (Json{parameter("ad_platform", "string", "AppLovin"), parameter("ad_source", "string", "Unity Ads"),
                  parameter("ad_unit_name", "string", "unit-42"),
                  parameter("ad_format", "string", "Applovin_Rewarded"), parameter("value", "double", 0.0123),
                  parameter("currency", "string", "USD")}));
}

}  // namespace
}  // namespace game
