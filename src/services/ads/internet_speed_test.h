#pragma once
// InternetSpeedTest: the quick round trip that picks the ad network for a request. At the end of
// the frame it sends one echo probe to `Address` (a public DNS resolver); a round trip under
// MediationPings (and at least 1 ms) answers true (the mediation network), one over AdmobPings
// gives no answer at all (no ad), anything else, a failed probe included, answers false (the
// direct network). A probe still running after `Timeout` seconds of real time shows "Poor Internet
// Connections!" and gives no answer. A new check drops the one still running: only the newest
// request is answered.

#include <functional>
#include <memory>
#include <string>

#include "platform/outside/echo_probe.h"
#include "platform/core/sequence.h"
#include "services/common/singleton_x.h"

namespace game {

class InternetSpeedTest : public SingletonX<InternetSpeedTest> {
  AISLE_COMPONENT(InternetSpeedTest)

 public:
  std::string Address = "1.1.1.1";
  float Timeout = 1.5f;
  std::shared_ptr<platform::EchoProbe> m_Ping;

  void Reflect(platform::FieldVisitor& v) override;

  // `verdict` runs on the main thread with the answer, or never (see above). `ended`, when given,
  // runs whenever this check ends without an answer or is dropped, with why: "too slow", "timed
  // out", "superseded".
  void CheckPings(std::function<void(bool)> verdict, std::function<void(const std::string&)> ended = {});

 private:
  platform::Sequence Ping(std::function<void(bool)> verdict, std::function<void(const std::string&)> ended);

  std::function<void(const std::string&)> running;  // `ended` of the check in flight
};

}  // namespace game
