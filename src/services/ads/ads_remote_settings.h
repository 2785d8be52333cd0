#pragma once
// AdsRemoteSettings: the ad pacing numbers and switches, fetched from remote configuration and
// kept in the key-value store as JSON text (DataBase<AdsRemoteSettings>, key
// "AdsRemoteSettings_PrefsKey"). JSON field names are the field names below.

#include "platform/core/fields.h"

namespace game {

struct AdsRemoteSettings {
  static constexpr const char* kTypeName = "AdsRemoteSettings";

  bool LogAdEvents = true;           // ad request/load/fail/impression events to analytics
  bool LogGameAnalyticsILRD = true;  // impression revenue also to the progression service
  bool ShowInternetPopup = true;     // the no-internet popup may appear
  bool ShowMediationOn2GB = true;    // start the mediation network with 1 GB or more even when memory is low
  int NextInterstitialDelay = 10;    // seconds of interstitial cool-down
  int RamForLowQualityAds = 3072;    // total megabytes at or below which the "Low" mediation units serve
  int MediationPings = 120;          // round trip (ms) below which the mediation network is preferred
  int AdmobPings = 500;              // round trip (ms) above which no ad is shown

  void Reflect(platform::FieldVisitor& v) {
    v("LogAdEvents", LogAdEvents);
    v("LogGameAnalyticsILRD", LogGameAnalyticsILRD);
    v("ShowInternetPopup", ShowInternetPopup);
    v("ShowMediationOn2GB", ShowMediationOn2GB);
    v("NextInterstitialDelay", NextInterstitialDelay);
    v("RamForLowQualityAds", RamForLowQualityAds);
    v("MediationPings", MediationPings);
    v("AdmobPings", AdmobPings);
  }
};

}  // namespace game
