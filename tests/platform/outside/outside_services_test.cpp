/*
 * Drives the outside services through the static functions of Services, which hand out ad
 * networks, analytics, remote values and a scheduler that belong to one current set. Since that
 * set outlives a single test body, the fixture starts one before each test and stops it
 * afterwards. The tests make requests, move the shared clock with Services::Advance and then read
 * the results back, including what a second Start or a Stop leaves behind.
 */
#include "platform/outside/outside_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

class OutsideServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoOff();
    // Clears whatever an earlier process with the same id left there, before the new set gets the
    // directory.
    std::filesystem::remove_all(saveDir);
    Services::Start({saveDir, 5});
  }
  void TearDown() override {
    // Stopped before the directory is removed, so the set that writes there is gone first.
    Services::Stop();
    std::filesystem::remove_all(saveDir);
  }
  // The process id keeps test processes running side by side apart: process 4242 uses
  // aisle-services-4242.
  std::filesystem::path saveDir =
      std::filesystem::temp_directory_path() / ("aisle-services-" + std::to_string(::getpid()));
};

TEST_F(OutsideServicesTest, StartGivesAFreshSetWritingAnalyticsToTheSaveDirectory) {
  EXPECT_EQ(Services::DirectAdNetwork().Network(), "Admob");
  EXPECT_EQ(Services::MediationAdNetwork().Network(), "AppLovin");
  EXPECT_EQ(Services::Analytics().FilePath(), saveDir / "analytics.jsonl");

  Services::DirectAdNetwork().Initialize();
  Services::EventMetrics().ReportEvent("GameData", R"({"LVL_1":"Start"})");
  Services::Advance(2.0);
  EXPECT_TRUE(Services::DirectAdNetwork().IsInitialized());
  EXPECT_DOUBLE_EQ(Services::Scheduler().Now(), 2.0);

  Services::Start({});  // a new run: nothing of the old one is left
  EXPECT_FALSE(Services::DirectAdNetwork().IsInitialized());
  EXPECT_TRUE(Services::Analytics().Records().empty());
  EXPECT_TRUE(Services::Analytics().FilePath().empty());
  EXPECT_DOUBLE_EQ(Services::Scheduler().Now(), 0.0);
}

TEST_F(OutsideServicesTest, AfterStopTheFirstAskMakesOneDefaultSetThatEveryThreadSees) {
  Services::DirectAdNetwork().Initialize();
  Services::Advance(2.0);
  ASSERT_TRUE(Services::DirectAdNetwork().IsInitialized());
  Services::Stop();

  // Sized up front and never resized, so each thread can write its own element without a lock; the
  // joins come before the reads.
  std::vector<AdNetworkSdk*> seen(8, nullptr);
  std::vector<std::thread> askers;
  for (size_t i = 0; i < seen.size(); ++i) {
    askers.emplace_back([&seen, i] { seen[i] = &Services::DirectAdNetwork(); });
  }
  for (std::thread& asker : askers) asker.join();
  for (AdNetworkSdk* sdk : seen) EXPECT_EQ(sdk, &Services::DirectAdNetwork());
  EXPECT_FALSE(Services::DirectAdNetwork().IsInitialized());
  EXPECT_TRUE(Services::Analytics().FilePath().empty());
  EXPECT_DOUBLE_EQ(Services::Scheduler().Now(), 0.0);
}

TEST_F(OutsideServicesTest, RemoteValuesReachBothRemoteStoresAndOfflineReachesEveryService) {
  Services::SetRemoteValue("LevelOrder", "0213");
  Services::Progression().Initialize();
  Services::RemoteConfig().Fetch();
  Services::Advance(1.0);
  EXPECT_EQ(Services::Progression().RemoteValue("LevelOrder", ""), "0213");
  EXPECT_EQ(Services::RemoteConfig().GetJson("LevelOrder", ""), "0213");

  Services::SetOnline(false);
  Services::MediationAdNetwork().Initialize();
  Services::Web().SetCollectionEnabled(true);
  Services::Web().LogEvent("ad_impression", {{"value", 1.0}});
  Services::Progression().ProgressionEvent(ProgressionStatus::Start, "LVL_1");
  Services::Advance(1.0);
  EXPECT_FALSE(Services::MediationAdNetwork().IsInitialized());
  for (const AnalyticsRecord& record : Services::Analytics().Records()) EXPECT_EQ(record.result, "offline");
  // Still the one fetch made while online; the offline half asks for none.
  EXPECT_EQ(Services::RemoteConfig().Fetches().size(), 1u);
}

}  // namespace
}  // namespace platform
