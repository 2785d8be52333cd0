/*
 * Answers world-clock requests locally: each Get scripts an answer for the address it is given,
 * according to the condition, and then passes the request to the inner test client.
 */
#include "app/world_clock_service.h"

#include <cstdlib>

#include "platform/maths/format.h"

namespace app {

using namespace platform;

WorldClockService::WorldClockService(WorldClockCondition condition, std::function<double()> seconds)
    : condition_(condition) {
  answers_.SetClock(std::move(seconds));
}

std::string WorldClockService::Answer() {
  const DateTime now = DateTime::Now();
  const int offset = now.OffsetMinutes();
  // The sign is written apart and the parts use the absolute value: -330 minutes gives "-", 330 /
  // 60 = 5 and 330 % 60 = 30, so "-05:30".
  const std::string zone = (offset < 0 ? "-" : "+") + Format::Digits(std::abs(offset) / 60, 2) + ":" +
                           Format::Digits(std::abs(offset) % 60, 2);
  return R"({"currentDateTime": ")" + Format::Digits(now.Year(), 4) + "-" + Format::Digits(now.Month(), 2) + "-" +
         Format::Digits(now.Day(), 2) + "T" + Format::Digits(now.Hour(), 2) + ":" + Format::Digits(now.Minute(), 2) +
         zone + R"("})";
}

std::shared_ptr<WebRequest> WorldClockService::Get(std::string url, double timeoutSeconds) {
  switch (condition_) {
    case WorldClockCondition::Ok: answers_.Answer(url, WebAnswer::Ok(Answer())); break;
    // The text is made at the time of asking, not of delivery.
    case WorldClockCondition::Slow: answers_.Answer(url, WebAnswer::Ok(Answer(), ScriptedDelay::Seconds(kSlowSeconds))); break;
    case WorldClockCondition::Fail: answers_.Answer(url, WebAnswer::Fail("the world clock cannot be reached")); break;
  }
  // The address is moved only here, after the switch has used it.
  return answers_.Get(std::move(url), timeoutSeconds);
}

}  // namespace app
