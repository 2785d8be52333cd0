/*
 * Checks how the remote ads settings replace the stored record. Each run puts a record with
 * unusual values in place, scripts the remote service, creates the fetcher and plays past its two
 * seconds' wait. The record in memory and its stored text are then compared, since both have to
 * change on a good answer and both have to stay on a bad one.
 */
#include "services/ads/fetch_ads_remote_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/content/record_json.h"
#include "services/service_test_world.h"
#include "services/monitors/thread_dispatcher.h"

namespace game {
namespace {

using testing::ServiceTestWorld;

class FetchAdsRemoteSettingsTest : public ServiceTestWorld {
 protected:
  // A record that differs from the defaults in every field.
  static AdsRemoteSettings unusual() {
    return AdsRemoteSettings{false, false, false, false, 42, 1024, 60, 900};
  }
  static std::string stored() { return platform::Prefs::Current().GetString(DataBase<AdsRemoteSettings>::Key()); }

  void startFetcher() {
    ThreadDispatcher::Instance();
    fetcher = world.CreateObject("RemoteSettings")->AddComponent<FetchAdsRemoteSettings>();
  }

  // Long enough for the two seconds' wait and the fetch's answer.
  void play() { frames(240); }

  FetchAdsRemoteSettings* fetcher = nullptr;
};

TEST_F(FetchAdsRemoteSettingsTest, AFetchedValueReplacesTheRecordFromItsDefaultsAndIsStored) {
  struct Case {
    const char* name;
    const char* remote;  // nullptr: the service has no "AdsSettings"
    AdsRemoteSettings expected;
  };
  // Fields absent from the remote text must come out as defaults, not as the values held before.
  // Here the delay becomes 3 and the popup switch false, and the other fields lose their unusual()
  // values.
  AdsRemoteSettings someFields;
  someFields.NextInterstitialDelay = 3;
  someFields.ShowInternetPopup = false;
  const std::vector<Case> cases = {
      {"empty object", "{}", AdsRemoteSettings{}},
      {"missing value", nullptr, AdsRemoteSettings{}},
      {"some fields", R"({"NextInterstitialDelay":3,"ShowInternetPopup":false})", someFields},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Services::Start({});
    // Starting from a record unlike the defaults makes leftovers visible: after an empty object, a
    // delay still at 42 would mean the old record had been kept or merged.
    DataBase<AdsRemoteSettings>::Override_Data(unusual());
    if (c.remote) platform::Services::SetRemoteValue("AdsSettings", c.remote);
    startFetcher();
    play();
    AdsRemoteSettings expected = c.expected;
    // Comparing the JSON texts covers the whole serialized record at once and prints both versions
    // when they differ.
    EXPECT_EQ(platform::RecordJson::ToJson(DataBase<AdsRemoteSettings>::Instance()),
              platform::RecordJson::ToJson(expected));
    EXPECT_EQ(stored(), platform::RecordJson::ToJson(expected));
    // Removes this case's fetcher before the services are started again, so that it cannot take
    // part in the next case.
    world.DestroyImmediate(fetcher->gameObject());
  }
}

TEST_F(FetchAdsRemoteSettingsTest, ABadValueIsLoggedAndTheRecordStays) {
  // Three ways to fail: broken syntax, valid JSON that is not an object, and an object whose field
  // has the wrong type. None may leave a partly changed record.
  for (const char* remote : {"{not json", "[1,2]", R"({"NextInterstitialDelay":"soon"})"}) {
    SCOPED_TRACE(remote);
    platform::Services::Start({});
    platform::Log::Clear();
    DataBase<AdsRemoteSettings>::Override_Data(unusual());
    const std::string before = stored();
    platform::Services::SetRemoteValue("AdsSettings", remote);
    startFetcher();
    play();
    EXPECT_EQ(DataBase<AdsRemoteSettings>::Instance().NextInterstitialDelay, 42);
    EXPECT_EQ(stored(), before);
    bool parseLogged = false;
    for (const platform::LogEntry& entry : platform::Log::Entries()) {
      // The entry must be longer than its prefix, so that the log also says what was wrong. Other
      // entries may surround it, hence the search through the whole log.
      parseLogged |= entry.level == platform::LogLevel::Error && entry.text.starts_with("RemoteConfig Parse : ") &&
                     entry.text.size() > std::string("RemoteConfig Parse : ").size();
    }
    EXPECT_TRUE(parseLogged);
    world.DestroyImmediate(fetcher->gameObject());
  }
}

TEST_F(FetchAdsRemoteSettingsTest, TheFetchWaitsTwoSecondsAndAFailedOneKeepsTheRecord) {
  DataBase<AdsRemoteSettings>::Override_Data(unusual());
  platform::Services::SetRemoteValue("AdsSettings", "{}");
  platform::Services::RemoteConfig().SetCondition(platform::ServiceCondition::Offline);
  startFetcher();
  // 110 frames at 60 per second are 1.83 s, just short of the wait. The 240 more played below lead
  // well past it.
  frames(110);
  EXPECT_TRUE(platform::Services::RemoteConfig().Fetches().empty());
  play();
  ASSERT_EQ(platform::Services::RemoteConfig().Fetches().size(), 1u);
  // The scripted "{}" would have reset the delay to its default, so 42 shows that nothing from the
  // failed fetch was applied.
  EXPECT_EQ(DataBase<AdsRemoteSettings>::Instance().NextInterstitialDelay, 42);
}

}  // namespace
}  // namespace game
