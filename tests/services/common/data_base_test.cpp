/*
 * Tests a settings record kept as JSON text under one preference key, and the component that can
 * override it and show it. Reads go through Settings::Instance(), and the results are compared
 * with the text in the fixture's store, so what is in memory and what is saved are checked apart.
 * A loaded record lasts as long as its World, which is why several tests create a second World to
 * force another read from the store.
 */
#include "services/common/data_base.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "services/service_test_world.h"
#include "services/ads/ads_remote_settings.h"
#include "services/ads/data_visualizer.h"

namespace game {
namespace {

using testing::ServiceTestWorld;
using Settings = DataBase<AdsRemoteSettings>;

constexpr const char* kKey = "AdsRemoteSettings_PrefsKey";
// Compared as plain text with what ToJson writes, so field order and spacing count. A new field or
// a changed default in AdsRemoteSettings must be repeated here.
constexpr const char* kDefaults =
    R"({"LogAdEvents":true,"LogGameAnalyticsILRD":true,"ShowInternetPopup":true,"ShowMediationOn2GB":true,)"
    R"("NextInterstitialDelay":10,"RamForLowQualityAds":3072,"MediationPings":120,"AdmobPings":500})";

bool isDefault(AdsRemoteSettings settings) { return platform::RecordJson::ToJson(settings) == kDefaults; }

class DataBaseTest : public ServiceTestWorld {};

TEST_F(DataBaseTest, AFreshInstallLogsNotFoundStoresTheDefaultsAndReturnsThem) {
  EXPECT_EQ(Settings::Key(), kKey);
  // This first read is what stores and logs the defaults, so it has to come before the checks on
  // the store and the log.
  AdsRemoteSettings& settings = Settings::Instance();
  EXPECT_TRUE(isDefault(settings));
  EXPECT_EQ(store->GetString(kKey), kDefaults);
  EXPECT_TRUE(logged(platform::LogLevel::Info, std::string(kKey) + " ------ Not Found!"));
  EXPECT_TRUE(logged(platform::LogLevel::Info, std::string(kKey) + " ------ Saved \n\n " + kDefaults));
}

TEST_F(DataBaseTest, AStoredRecordIsLoadedAndChangesAreStoredOnlyWhenSaved) {
  // Leaves out most fields and adds an unknown one, which must not make the load fail.
  const std::string stored = R"({"AdmobPings":700,"LogAdEvents":false,"SomethingNewer":1})";
  store->SetString(kKey, stored);
  AdsRemoteSettings& settings = Settings::Instance();
  EXPECT_EQ(settings.AdmobPings, 700);
  EXPECT_FALSE(settings.LogAdEvents);
  EXPECT_EQ(settings.MediationPings, 120);  // absent fields keep their defaults
  EXPECT_TRUE(logged(platform::LogLevel::Info, std::string(kKey) + " ------ Loaded \n\n " + stored));

  // Starts from the defaults, not from the loaded record. SetInstance then swaps only the record
  // in memory, so the store still holds the old text.
  AdsRemoteSettings replacement;
  replacement.NextInterstitialDelay = 25;
  Settings::SetInstance(replacement);
  EXPECT_EQ(Settings::Instance().NextInterstitialDelay, 25);
  EXPECT_EQ(store->GetString(kKey), stored);

  replacement.ShowInternetPopup = false;
  // Unlike SetInstance, this also writes to the store, so the next World sees both changes: 25 and
  // false.
  Settings::Override_Data(replacement);
  {
    platform::World nextRun;  // reads the store afresh
    EXPECT_FALSE(Settings::Instance().ShowInternetPopup);
    EXPECT_EQ(Settings::Instance().NextInterstitialDelay, 25);
  }
}

TEST_F(DataBaseTest, AnUnreadableRecordGivesWayToTheDefaults) {
  // Broken syntax, a wrong type in a known field, and valid JSON that is not an object.
  for (const char* damaged : {"{not json", R"({"AdmobPings":"fast"})", "[1,2]"}) {
    SCOPED_TRACE(damaged);
    platform::World run;  // a run of its own, so the record is read from the store
    // Makes front() below the first entry of this case, which has to be the error.
    platform::Log::Clear();
    store->SetString(kKey, damaged);
    EXPECT_TRUE(isDefault(Settings::Instance()));
    EXPECT_EQ(store->GetString(kKey), kDefaults);
    ASSERT_FALSE(platform::Log::Entries().empty());
    EXPECT_EQ(platform::Log::Entries().front().level, platform::LogLevel::Error);
  }
}

TEST_F(DataBaseTest, TheVisualizerOverridesOnAwakeShowsTheStoredRecordAndStaysAlone) {
  platform::GameObject* object = world.CreateObject("Data");
  world.BeginConstruction(object);  // fields are set before it wakes, as a scene load does
  auto* visualizer = object->AddComponent<DataVisualizer>();
  visualizer->OverrideData_OnAwake = true;
  visualizer->m_AdsRemoteSettings.AdmobPings = 900;
  world.FinishConstruction(object);
  EXPECT_EQ(DataVisualizer::Instance(), visualizer);
  EXPECT_EQ(object->scene(), platform::World::kKeepAliveScene);
  EXPECT_EQ(Settings::Instance().AdmobPings, 900);
  {
    platform::World nextRun;
    EXPECT_EQ(Settings::Instance().AdmobPings, 900);  // it was stored
  }

  AdsRemoteSettings remote;
  remote.MediationPings = 60;
  // The remote record was built from defaults, so this takes AdmobPings from 900 back to 500. The
  // checks after Visualize() show that it copies the whole record, not just the changed field.
  Settings::Override_Data(remote);
  visualizer->Visualize();
  EXPECT_EQ(visualizer->m_AdsRemoteSettings.MediationPings, 60);
  EXPECT_EQ(visualizer->m_AdsRemoteSettings.AdmobPings, 500);

  // A Ref turns false when its object is destroyed, so it can still be tested after the frame.
  platform::Ref<platform::GameObject> duplicate = world.CreateObject("Data (2)");
  duplicate->AddComponent<DataVisualizer>();
  frame();
  EXPECT_FALSE(duplicate);  // its object is gone
  EXPECT_EQ(DataVisualizer::Instance(), visualizer);
}

}  // namespace
}  // namespace game
