/*
 * Times one echo probe per check and turns the result into a choice of network. CheckPings
 * replaces the check in flight, and Ping waits frame by frame until the probe finishes or times
 * out. A check ends through either verdict or ended, and running is emptied first in both cases.
 */
#include "services/ads/internet_speed_test.h"

#include <utility>

#include "platform/outside/device.h"
#include "platform/core/fields.h"
#include "platform/core/time.h"
#include "services/ads/ads_remote_settings.h"
#include "services/common/data_base.h"

namespace game {

AISLE_REGISTER_COMPONENT(InternetSpeedTest)

void InternetSpeedTest::Reflect(platform::FieldVisitor& v) {
  v("Address", Address);
  v("Timeout", Timeout);
}

void InternetSpeedTest::CheckPings(std::function<void(bool)> verdict, std::function<void(const std::string&)> ended) {
  StopSequence("Ping");
  m_Ping.reset();
  if (running) {
    // Moved out and emptied before the call, so the old callback finds no check in flight.
    auto superseded = std::move(running);
    running = nullptr;
    superseded("superseded");
  }
  running = ended;
  StartSequence("Ping", Ping(std::move(verdict), std::move(ended)));
}

platform::Sequence InternetSpeedTest::Ping(std::function<void(bool)> verdict,
                                           std::function<void(const std::string&)> ended) {
  auto endWithout = [this, ended](const char* why) {
    m_Ping.reset();
    running = nullptr;
    if (ended) ended(why);
  };
  co_await platform::EndOfFrame{};
  m_Ping = platform::Devices::Current().StartEchoProbe(Address);
  double timer = 0;
  while (!m_Ping->IsDone()) {
    co_await platform::NextFrame{};
    timer += platform::Time::unscaledDeltaTime();
    if (timer > Timeout && !m_Ping->IsDone()) {
      platform::Devices::Current().ShowToast("Poor Internet Connections!");
      endWithout("timed out");
      co_return;
    }
  }
  const int t = m_Ping->TimeMs();
  const AdsRemoteSettings& settings = DataBase<AdsRemoteSettings>::Instance();
  if (t > settings.AdmobPings) {
    endWithout("too slow");
    co_return;
  }
  m_Ping.reset();
  running = nullptr;
  // With the defaults of 120 and 500, 80 ms gives true, 120 to 500 ms gives false, and 501 ms has
  // already ended above as too slow. Anything below 1 gives false.
  verdict(t >= 1 && t < settings.MediationPings);
}

}  // namespace game
