/*
 * Checks the world clock service's answer text and when its requests finish, without waiting in
 * real time. The device's clock and zone are replaced through DateTime's static hooks, and the
 * service reads its elapsed seconds from the fixture, so a test moves time by assigning a number.
 */
#include "app/world_clock_service.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/maths/format.h"

namespace app {
namespace {

using namespace platform;

constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

struct WorldClockServiceTest : ::testing::Test {
  double seconds = 0;
  void setDevice(DateTime at, int offsetMinutes) {
    DateTime::SetLocalOffset(offsetMinutes);
    // Ticks are 100 ns, so 10'000 make a millisecond; the clock hook wants milliseconds since 1970
    // in UTC.
    const int64_t ms = (at.UtcTicks() - kTicksAtUnixEpoch) / 10'000;
    DateTime::SetClock([ms] { return ms; });
  }
  // The hooks are static, so a fixed clock left in place would reach later tests.
  void TearDown() override {
    DateTime::SetClock(nullptr);
    DateTime::SetLocalOffset(std::nullopt);
  }
};

TEST_F(WorldClockServiceTest, AnswersTheDeviceTimeToTheMinuteWithItsZone) {
  struct Case {
    int offset;
    const char* answer;
  };
  for (const Case c : {Case{60, R"({"currentDateTime": "2026-12-24T09:30+01:00"})"},
                       Case{-330, R"({"currentDateTime": "2026-12-24T09:30-05:30"})"},
                       Case{0, R"({"currentDateTime": "2026-12-24T09:30+00:00"})"}}) {
    SCOPED_TRACE(c.offset);
    // The 59 seconds must be cut off, not rounded: 09:30:59 answers 09:30, not 09:31.
    setDevice(DateTime::WithOffset(2026, 12, 24, 9, 30, 59, c.offset), c.offset);
    EXPECT_EQ(WorldClockService::Answer(), c.answer);
  }
}

TEST_F(WorldClockServiceTest, EachConditionAnswersAsItSays) {
  setDevice(DateTime::WithOffset(2026, 12, 24, 9, 30, 0, 60), 60);
  struct Case {
    WorldClockCondition condition;
    double answeredAfter;  // < 0: fails
  };
  for (const Case c : {Case{WorldClockCondition::Ok, 0}, Case{WorldClockCondition::Slow, WorldClockService::kSlowSeconds},
                       Case{WorldClockCondition::Fail, -1}}) {
    SCOPED_TRACE(static_cast<int>(c.condition));
    seconds = 0;
    WorldClockService service(c.condition, [this] { return seconds; });
    auto request = service.Get("http://worldclock.test/now", 10);
    // Only Slow has a wait to check: unfinished 0.1 s before its time, done exactly at it. Ok and
    // Fail must be done with seconds still 0.
    if (c.answeredAfter > 0) {
      seconds = c.answeredAfter - 0.1;
      EXPECT_FALSE(request->IsDone());
      seconds = c.answeredAfter;
    }
    ASSERT_TRUE(request->IsDone());
    if (c.answeredAfter < 0) {
      EXPECT_EQ(request->GetResult(), WebRequest::Result::ConnectionError);
    } else {
      EXPECT_EQ(request->GetResult(), WebRequest::Result::Success);
      EXPECT_EQ(request->Text(), R"({"currentDateTime": "2026-12-24T09:30+01:00"})");
    }
  }
}

}  // namespace
}  // namespace app
