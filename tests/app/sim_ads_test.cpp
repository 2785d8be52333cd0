// The sim under the outside world's conditions: what becomes of the ads a level asks for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim.h"
#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// Plays the first level from a fresh save under chosen phone and network conditions, then reads
// the finished run's JSON report to see what became of the one ad the level asks for. The play
// helper builds the option list, runs the sim and parses its report; toasts picks out the messages
// the player saw. Two tests vary the player's answer and the conditions, one follows remote
// settings into the store, and the last calls the option parser alone.
struct SimAds : SimRun {
  // The first level, played to its end by the straight bot; it runs through a magnet that is
  // offered for a rewarded video.
  json play(std::vector<std::string> conditions) {
    // Tests call play in a loop on one save directory, so progress and settings from one pass
    // would otherwise reach the next.
    std::filesystem::remove_all(save);
    std::vector<std::string> args = {"--level", "1.1", "--bot", "straight", "--until", "complete", "--seconds", "60"};
    args.insert(args.end(), conditions.begin(), conditions.end());
    return json::parse(reportOf(args));
  }
  static Strings toasts(const json& report) {
    Strings texts;
    for (const json& t : report["toasts"]) texts.push_back(t["text"]);
    return texts;
  }
};

TEST_F(SimAds, ARewardedPickupAsksForAVideoAndTheRunGoesOnWhateverItGrants) {
  for (const char* reward : {"grant", "decline"}) {
    SCOPED_TRACE(reward);
    const json report = play({"--reward", reward});
    EXPECT_EQ(report["outcome"], "complete");
    // This has to stop the test on failure: indexing past the end of a const JSON array is
    // undefined.
    ASSERT_EQ(report["ads"].size(), 1u) << report["ads"].dump();
    const json& ad = report["ads"][0];
    EXPECT_EQ(ad["format"], "Rewarded");
    // Two plain strings in braces make a JSON array, and the outer parentheses keep their comma
    // from splitting the macro's arguments.
    EXPECT_EQ(ad["placement"], (json{"Gameplay", "Magnet"}));
    EXPECT_EQ(ad["verdict"], "mediation");  // the scripted phone answers its probe in 40 ms
    EXPECT_EQ(ad["shown"], "AppLovin");
    if (std::string(reward) == "grant") {
      EXPECT_EQ(ad["reward"], "granted");
      ASSERT_TRUE(ad["rewardedAt"].is_number());
      EXPECT_GT(ad["rewardedAt"].get<double>(), ad["time"].get<double>());  // once the video closed
    } else {
      EXPECT_EQ(ad["reward"], "declined");
      EXPECT_TRUE(ad["rewardedAt"].is_null());
    }
    EXPECT_TRUE(toasts(report).empty());
  }
}

TEST_F(SimAds, ConditionsDecideWhatTheRequestBecomes) {
  struct Case {
    Strings conditions;
    const char* verdict;
    const char* shown;
    Strings toasts;
  };
  // The round trip alone moves the verdict: 200 ms goes direct, 600 is too slow and says nothing,
  // 2000 times out with a toast. A failed ping ends like 200, not like a timeout.
  const std::vector<Case> cases = {
      {{"--offline"}, "", "offline", {"Sorry, No Internet Connection!"}},
      {{"--ping", "200"}, "direct", "Admob", {}},
      {{"--ping", "fail"}, "direct", "Admob", {}},
      {{"--ping", "600"}, "too slow", "no ad", {}},
      {{"--ping", "2000"}, "timed out", "no ad", {"Poor Internet Connections!"}},
      {{"--ad-fill", "0"}, "mediation", "no video available", {"Sorry, no video available"}},
      {{"--avail-ram", "150"}, "mediation", "no video available", {"Sorry, no video available"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conditions[0]);
    const json report = play(c.conditions);
    EXPECT_EQ(report["outcome"], "complete");
    ASSERT_EQ(report["ads"].size(), 1u) << report["ads"].dump();
    EXPECT_EQ(report["ads"][0]["verdict"], c.verdict);
    EXPECT_EQ(report["ads"][0]["shown"], c.shown);
    // The whole list is compared, so an empty one proves that the player was told nothing.
    EXPECT_EQ(toasts(report), c.toasts);
  }
}

TEST_F(SimAds, RemoteAdSettingsAreFetchedAndKept) {
  const json report = play({"--remote", R"(AdsSettings={"NextInterstitialDelay":3})", "--remote", "LevelOrder=21"});
  // The store keeps the settings as JSON text inside a string, hence the second parse.
  const json stored = json::parse(report["store"]["AdsRemoteSettings_PrefsKey"].get<std::string>());
  EXPECT_EQ(stored["NextInterstitialDelay"], 3);
  // This field was not in the remote value, so a partial setting still leaves the others filled
  // in.
  EXPECT_EQ(stored["AdmobPings"], 500);
}

TEST(SimAdsOptions, BadConditionsAreRefusedWithAReason) {
  const std::vector<Strings> cases = {{"--ping", "fast"}, {"--ping", "-3"},     {"--ad-fill", "1.5"},
                                      {"--ad-fill", "x"}, {"--reward", "maybe"}, {"--avail-ram", "-1"},
                                      {"--remote", "=1"},  {"--remote", "AdsSettings"}};
  for (const Strings& args : cases) {
    // Declared inside the loop so that a message from an earlier case cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(ParseSimOptions(args, error)) << args[0] << " " << args[1];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

}  // namespace
}  // namespace app
