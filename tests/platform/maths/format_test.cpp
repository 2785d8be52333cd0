/*
 * Checks the text forms of numbers and dates, and the DateTime and TimeSpan arithmetic beneath
 * them. The number tests are tables of value, format and expected text, covering rounding,
 * patterns, padding and the shortest form that reads back. The date tests share a fixture that
 * fixes the clock and the local zone, since both are global settings that Now and the local
 * conversions read. Dates are then written and parsed in several forms, and the checks look at the
 * moment, the kind and the offset, because equality alone goes by the moment.
 */
#include "platform/maths/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(FormatNumber, FixedDecimalsRoundHalfAwayFromZeroOnTheDecimalValue) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  // 1.45 is stored in binary slightly below 1.45, so rounding the stored value would give 1.4;
  // rounding its decimal text gives 1.5. A result that rounds to zero loses its minus sign, and
  // negative decimals count as 0.
  const std::vector<Case> cases = {
      {1.25, 1, "1.3"},      {1.35, 1, "1.4"},    {1.45, 1, "1.5"},   {-1.25, 1, "-1.3"},
      {2.5, 0, "3"},         {-2.5, 0, "-3"},     {0.5, 0, "1"},      {1.0, 1, "1.0"},
      {0.05, 1, "0.1"},      {999.95, 1, "1000.0"}, {-0.04, 1, "0.0"}, {-0.0, 2, "0.00"},
      {0.1 + 0.2, 2, "0.30"}, {123.456, 2, "123.46"}, {7, 3, "7.000"},  {-7.5, -1, "-8"},
      {1234567.891, 1, "1234567.9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format::Fixed(c.v, c.decimals), c.text) << c.v << " F" << c.decimals;
  }
  // A float rounds on its own 7 digits: 1.05f is stored as 1.0499999523..., and still shows 1.1.
  EXPECT_EQ(Format::Fixed(1.05f, 1), "1.1");
  // 0.9f is stored just under 0.9; widened to double and printed in full it would show as
  // 0.89999998.
  EXPECT_EQ(Format::Fixed(0.9f, 1), "0.9");
  EXPECT_EQ(Format::Fixed(2, 1), "2.0");
  EXPECT_EQ(Format::Fixed(std::nan(""), 1), "NaN");
  EXPECT_EQ(Format::Fixed(-std::numeric_limits<double>::infinity(), 1), "-Infinity");
}

TEST(FormatNumber, CustomPatterns) {
  struct Case {
    double v;
    const char* pattern;
    const char* text;
  };
  // A 0 in the pattern forces a digit and a # drops it when it is not needed: 0.5 with #.# gives
  // .5, and 7 with 00 gives 07. Other characters are copied as they are, the minus sign goes
  // before them (-x5), and a pattern with no digit places gives just its own text.
  const std::vector<Case> cases = {
      {1.5, "0.#", "1.5"},        {2.0, "0.#", "2"},          {999.999, "0.#", "1000"},
      {1.25, "0.#", "1.3"},       {1.04, "0.#", "1"},         {-1.04, "0.#", "-1"},
      {-0.04, "0.#", "0"},        {0.5, "0.##", "0.5"},       {0.125, "0.##", "0.13"},
      {3, "0.0", "3.0"},          {3.14159, "0.0", "3.1"},    {2.5, "0", "3"},
      {7, "00", "07"},            {0.5, "#.#", ".5"},         {0.25, "0.0#", "0.25"},
      {0.2, "0.0#", "0.2"},       {1234567.891, "#,##0.00", "1,234,567.89"},
      {999, "#,##0", "999"},      {12.34, "0.#K", "12.3K"},   {-5, "x0", "-x5"},
      {1.5, "text", "text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format::Pattern(c.v, c.pattern), c.text) << c.v << " with " << c.pattern;
  }
  // The thousands label divides as a float: 999999 / 1000 rounds up to 1000.
  EXPECT_EQ(Format::Pattern(999999.0f / 1000.0f, "0.#"), "1000");
  EXPECT_EQ(Format::Pattern(1500.0f / 1000.0f, "0.#"), "1.5");
  EXPECT_EQ(Format::Pattern(1, "0.#"), "1");
}

TEST(FormatNumber, ZeroPaddedDigits) {
  struct Case {
    long long v;
    int width;
    const char* text;
  };
  // The width is a minimum for the digits alone: the minus sign is not counted, so -7 at width 2
  // is -07, and longer numbers are not cut. The smallest long long has no positive counterpart, so
  // simply negating it would overflow.
  const std::vector<Case> cases = {
      {7, 2, "07"},        {0, 2, "00"},    {59, 2, "59"},        {100, 2, "100"},
      {2026, 4, "2026"},   {5, 4, "0005"},  {-7, 2, "-07"},       {-123, 2, "-123"},
      {42, 0, "42"},       {std::numeric_limits<long long>::min(), 2, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format::Digits(c.v, c.width), c.text) << c.v << " D" << c.width;
  }
}

TEST(FormatNumber, DefaultTextIsTheShortestThatReadsBack) {
  EXPECT_EQ(Format::Number(1.5f), "1.5");
  EXPECT_EQ(Format::Number(1000.0f), "1000");
  EXPECT_EQ(Format::Number(0.1f), "0.1");
  EXPECT_EQ(Format::Number(-3.0f), "-3");
  EXPECT_EQ(Format::Number(0.9f), "0.9");
  EXPECT_EQ(Format::Number(999.999f), "999.999");
  // Negative zero prints without its sign.
  EXPECT_EQ(Format::Number(-0.0f), "0");
  // Small values stay in plain decimals down to 0.0001; the next power of ten switches to an
  // exponent of at least two digits.
  EXPECT_EQ(Format::Number(0.0001f), "0.0001");
  EXPECT_EQ(Format::Number(0.00001f), "1E-05");
  EXPECT_EQ(Format::Number(1.5e-6), "1.5E-06");
  // Fifteen whole digits are still written out, while 1e15, with sixteen, gets an exponent.
  EXPECT_EQ(Format::Number(123456789012345.0), "123456789012345");
  EXPECT_EQ(Format::Number(1e15), "1E+15");
  EXPECT_EQ(Format::Number(2.5e20f), "2.5E+20");
  EXPECT_EQ(Format::Number(0.1), "0.1");
  // The nearest double to this sum is not the one for 0.3, so all 17 digits are needed to read the
  // same value back.
  EXPECT_EQ(Format::Number(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(Format::Number(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(Format::Number(std::nanf("")), "NaN");
  EXPECT_EQ(Format::Number(42), "42");
}

// A fixed clock and zone, put back after each test.
class DateTimeTest : public testing::Test {
 protected:
  // 2026-12-23 03:14:43 UTC.
  static constexpr int64_t kUnixMs = 1'797'995'683'000;
  // The same moment in ticks of 100 ns counted from year 1: 1,797,995,683 s since 1970 plus the
  // 62,135,596,800 s before it, times 10,000,000.
  static constexpr int64_t kTicks = 639'335'924'830'000'000;

  // The offset is in minutes, so local time is one hour ahead of UTC in these tests.
  void SetUp() override {
    DateTime::SetClock([] { return kUnixMs; });
    DateTime::SetLocalOffset(60);
  }
  // The clock and the offset outlive the test object, so leaving them set would carry over into
  // later tests.
  void TearDown() override {
    DateTime::SetClock(nullptr);
    DateTime::SetLocalOffset(std::nullopt);
  }
};

TEST_F(DateTimeTest, CalendarFieldsAndTheReplaceableClock) {
  DateTime utc = DateTime::UtcNow();
  EXPECT_EQ(utc.Ticks(), kTicks);
  EXPECT_EQ(utc.Kind(), DateKind::Utc);
  EXPECT_EQ(utc, DateTime(2026, 12, 23, 3, 14, 43, DateKind::Utc));
  EXPECT_EQ(utc.Year(), 2026);
  EXPECT_EQ(utc.Month(), 12);
  EXPECT_EQ(utc.Day(), 23);
  EXPECT_EQ(utc.Hour(), 3);
  EXPECT_EQ(utc.Minute(), 14);
  EXPECT_EQ(utc.Second(), 43);
  EXPECT_EQ(utc.DayOfYear(), 357);
  // Days count from Sunday as 0.
  EXPECT_EQ(utc.DayOfWeek(), 3);  // a Wednesday

  DateTime local = DateTime::Now();
  EXPECT_EQ(local.Kind(), DateKind::Local);
  EXPECT_EQ(local.OffsetMinutes(), 60);
  EXPECT_EQ(local.Hour(), 4);
  EXPECT_EQ(local, utc);  // the same moment

  // Leap years decide these results: 2024 has 366 days, 365 days after 29 February is 28 February
  // 2025, and 2000 has a 29 February where 1900 has none.
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(DateTime(2024, 2, 29).AddDays(365).Month(), 2);
  EXPECT_EQ(DateTime(2024, 2, 29).AddDays(365).Day(), 28);
  EXPECT_EQ(DateTime(2000, 3, 1).AddDays(-1).Day(), 29);
  EXPECT_EQ(DateTime(1900, 3, 1).AddDays(-1).Day(), 28);
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  // One second past the last second of year 9999 stops at the upper limit.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59).AddSeconds(1).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime(1922, 3, 1).Ticks(), 606'259'296'000'000'000);
  // Fields out of range are clamped.
  EXPECT_EQ(DateTime(2026, 4, 31), DateTime(2026, 4, 30));
  // The constructor pulls a bad day back to the end of the month, so IsValid is the way to find
  // out that a date does not exist.
  EXPECT_FALSE(DateTime::IsValid(2026, 2, 29));
  EXPECT_TRUE(DateTime::IsValid(2028, 2, 29));
}

TEST_F(DateTimeTest, ArithmeticAndSpans) {
  DateTime start(2026, 12, 23, 3, 14, 43, DateKind::Utc);
  // The span is 26:03:09.5. Days, Hours and the rest split it into parts, so Hours is 26 - 24 = 2,
  // while the Total methods give the whole span in one unit.
  TimeSpan elapsed = start.AddHours(26).AddMinutes(3).AddSeconds(9.5) - start;
  EXPECT_DOUBLE_EQ(elapsed.TotalSeconds(), 26 * 3600 + 3 * 60 + 9.5);
  EXPECT_EQ(elapsed.Days(), 1);
  EXPECT_EQ(elapsed.Hours(), 2);
  EXPECT_EQ(elapsed.Minutes(), 3);
  EXPECT_EQ(elapsed.Seconds(), 9);
  EXPECT_EQ(elapsed.Milliseconds(), 500);
  EXPECT_NEAR(elapsed.TotalHours(), 26.0526, 1e-4);

  // Back in time: every component carries the minus sign.
  TimeSpan back = start - start.AddHours(5).AddMinutes(3).AddSeconds(9);
  EXPECT_EQ(back.Hours(), -5);
  EXPECT_EQ(back.Minutes(), -3);
  EXPECT_EQ(back.Seconds(), -9);
  EXPECT_EQ(back.Duration(), TimeSpan(5, 3, 9));

  // 24 h minus 18 h 56 min 51 s since the claim leaves 05:03:09.
  TimeSpan left = TimeSpan(24, 0, 0) - (start.Add(TimeSpan(18, 56, 51)) - start);
  EXPECT_EQ(left, TimeSpan(5, 3, 9));
  EXPECT_EQ(TimeSpan::FromHours(1.5), TimeSpan(1, 30, 0));
  EXPECT_EQ(TimeSpan::FromDays(1).TotalHours(), 24.0);

  // Subtraction and comparison go by the moment, whatever the zone.
  DateTime paris = DateTime::WithOffset(2026, 12, 23, 4, 14, 43, 60);
  // 22:14:43 on the 22nd at five hours behind UTC is 03:14:43 UTC on the 23rd, the same moment as
  // start.
  DateTime newYork = DateTime::WithOffset(2026, 12, 22, 22, 14, 43, -300);
  EXPECT_EQ(paris, start);
  EXPECT_EQ((paris - newYork).TotalSeconds(), 0.0);
  EXPECT_LT(start, start.AddSeconds(0.001));
  // A single tick is enough to change the order, even between different offsets.
  EXPECT_GT(start, newYork.AddTicks(-1));
  EXPECT_EQ(start.ToLocalTime().Hour(), 4);
  EXPECT_EQ(newYork.ToUniversalTime().Hour(), 3);
  // The result takes the test's local offset and drops the -300 that the value came with.
  EXPECT_EQ(newYork.ToLocalTime().OffsetMinutes(), 60);
}

TEST_F(DateTimeTest, RoundTripText) {
  struct Case {
    DateTime time;
    const char* text;
  };
  // The ending carries the kind: Z for UTC, an offset for local, nothing for a time with no zone.
  // The seven fraction digits are whole ticks, and -570 minutes is written -09:30.
  const std::vector<Case> cases = {
      {DateTime(2026, 12, 23, 3, 14, 43, DateKind::Utc), "2026-12-23T03:14:43.0000000Z"},
      {DateTime::WithOffset(2026, 12, 23, 4, 14, 43, 60), "2026-12-23T04:14:43.0000000+01:00"},
      {DateTime::WithOffset(2026, 1, 2, 3, 4, 5, -570), "2026-01-02T03:04:05.0000000-09:30"},
      {DateTime(2026, 12, 23, 3, 14, 43).AddTicks(1234567), "2026-12-23T03:14:43.1234567"},
      {DateTime(1, 1, 1), "0001-01-01T00:00:00.0000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format::RoundTrip(c.time), c.text);
    std::optional<DateTime> back = Format::ParseRoundTrip(c.text);
    // Stops the test here on a failed parse, since the lines below read through the optional.
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->Ticks(), c.time.Ticks()) << c.text;
    // Kind and offset are compared separately, because two times with different zones can still be
    // equal.
    EXPECT_EQ(back->Kind(), c.time.Kind()) << c.text;
    EXPECT_EQ(back->OffsetMinutes(), c.time.OffsetMinutes()) << c.text;
  }
  // Shorter fractions are read as the same moment.
  EXPECT_EQ(Format::ParseRoundTrip("2026-12-23T03:14:43.5Z")->Millisecond(), 500);
  EXPECT_EQ(Format::ParseRoundTrip("2026-12-23T03:14:43Z")->Second(), 43);
}

TEST_F(DateTimeTest, MalformedDateTextsGiveNothing) {
  // Most entries break one rule of a good text: a field out of range, eight fraction digits or a
  // dot with none, a missing or doubled ending, a wrong separator, a sign or space in front. The
  // year 1 entry has valid fields, but 00:30 at +01:00 falls before year 1 in UTC.
  const std::vector<const char*> badRoundTrip = {
      "",
      "yesterday",
      "2026-12-23",
      "2026-12-23T03:14",
      "2026-13-23T03:14:43.0000000Z",
      "2026-02-29T03:14:43.0000000Z",
      "2026-12-32T03:14:43.0000000Z",
      "2026-12-23T24:00:00.0000000Z",
      "2026-12-23T03:60:00.0000000Z",
      "2026-12-23T03:14:61.0000000Z",
      "2026-12-23T03:14:43.00000000Z",
      "2026-12-23T03:14:43.Z",
      "2026-12-23T03:14:43.0000000+15:00",
      "2026-12-23T03:14:43.0000000+01:60",
      "2026-12-23T03:14:43.0000000+1",
      "2026-12-23T03:14:43.0000000ZZ",
      "2026-12-23 03:14:43.0000000Z",
      " 2026-12-23T03:14:43.0000000Z",
      "0000-12-23T03:14:43.0000000Z",
      "0001-01-01T00:30:00.0000000+01:00",
      "+2026-12-23T03:14:43.0000000Z",
      "2026-1-23T03:14:43.0000000Z",
  };
  for (const char* text : badRoundTrip) EXPECT_FALSE(Format::ParseRoundTrip(text)) << text;

  // This form requires an offset and has no seconds, so a text without the first or with the
  // second is refused.
  const std::vector<const char*> badMinuteOffset = {
      "", "2026-12-23T04:14", "2026-12-23T04:14:00+01:00", "2026-12-23T04:14+0100x",
      "2026-12-23T25:14+01:00", "2026/12/23T04:14+01:00", "garbage",
  };
  for (const char* text : badMinuteOffset) EXPECT_FALSE(Format::ParseMinuteOffset(text)) << text;

  // The year needs four digits and the time needs its seconds.
  const std::vector<const char*> badGeneral = {
      "", "12/23/2026", "13/23/2026 04:14:43", "12/23/26 04:14:43", "12/23/2026 04:14", "x",
  };
  for (const char* text : badGeneral) EXPECT_FALSE(Format::ParseGeneral(text)) << text;
}

TEST_F(DateTimeTest, WorldClockMinuteOffsetText) {
  std::optional<DateTime> time = Format::ParseMinuteOffset("2026-12-23T04:14+01:00");
  ASSERT_TRUE(time);
  // The offset comes from the text and is kept, so Hour reads 4 as written rather than the UTC
  // hour.
  EXPECT_EQ(time->Kind(), DateKind::Local);
  EXPECT_EQ(time->OffsetMinutes(), 60);
  EXPECT_EQ(time->Hour(), 4);
  EXPECT_EQ(time->Second(), 0);
  EXPECT_EQ(*time, DateTime(2026, 12, 23, 3, 14, 0, DateKind::Utc));
  // Another offset, a plain Z and an offset without its colon all lead to the same moment.
  EXPECT_EQ(*Format::ParseMinuteOffset("2026-12-22T22:14-05:00"), *time);
  EXPECT_EQ(*Format::ParseMinuteOffset("2026-12-23T03:14Z"), *time);
  EXPECT_EQ(*Format::ParseMinuteOffset("2026-12-23T04:14+0100"), *time);

  // The log line of a successful read.
  DateTime t = *time;
  // The fields are those of the time's own offset, hence 04 and not 03.
  std::string line = Format::Digits(t.Year(), 4) + "/" + Format::Digits(t.Month(), 2) + "/" +
                     Format::Digits(t.Day(), 2) + " " + Format::Digits(t.Hour(), 2) + ":" +
                     Format::Digits(t.Minute(), 2) + ":" + Format::Digits(t.Second(), 2);
  EXPECT_EQ(line, "2026/12/23 04:14:00");
}

TEST_F(DateTimeTest, GeneralTextReadsBackInTheLocalZone) {
  DateTime now = DateTime::Now();
  EXPECT_EQ(Format::General(now), "12/23/2026 04:14:43");
  // This text has no zone, so the parser takes it to be in the current local zone; under another
  // offset it would name another moment.
  std::optional<DateTime> back = Format::ParseGeneral("12/23/2026 04:14:43");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, now);
  EXPECT_EQ(back->Kind(), DateKind::Local);
  // Single-digit month, day and hour are accepted when reading, though General pads them when
  // writing.
  EXPECT_EQ(*Format::ParseGeneral("1/2/2026 4:05:06"),
            DateTime(2026, 1, 2, 4, 5, 6, DateKind::Local));
}

TEST_F(DateTimeTest, BinaryFormKeepsKindAndRoundTrips) {
  DateTime utc(2026, 12, 23, 3, 14, 43, DateKind::Utc);
  // The kind sits above the ticks: bit 62 marks UTC, and no mark means no zone. Ticks up to year
  // 9999 stay below 2^62, so the two never overlap.
  EXPECT_EQ(Format::ToBinary(utc), kTicks | (int64_t{1} << 62));
  EXPECT_EQ(Format::ToBinary(DateTime(2026, 12, 23, 3, 14, 43)), kTicks);

  // A local time is stored as its UTC moment with the top bit set: a negative number.
  DateTime local = DateTime::Now();
  int64_t stored = Format::ToBinary(local);
  // This is kTicks minus 2^63: the UTC ticks, not those of the local clock, with the sign bit set.
  EXPECT_EQ(stored, -8'584'036'112'024'775'808);
  EXPECT_LT(stored, 0);
  DateTime back = Format::FromBinary(stored);
  EXPECT_EQ(back.Kind(), DateKind::Local);
  EXPECT_EQ(back.Ticks(), local.Ticks());
  EXPECT_EQ(back.OffsetMinutes(), 60);

  // 00:30 at one hour ahead is 23:30 UTC on the day before year 1, so its UTC ticks are negative
  // and must still come back unchanged.
  const DateTime nearTheStart(1, 1, 1, 0, 30, 0, DateKind::Local);  // UTC moment before year 1
  for (DateTime time :
       {utc, DateTime(2026, 12, 23), local.AddTicks(7), nearTheStart, DateTime::MaxValue()}) {
    DateTime read = Format::FromBinary(Format::ToBinary(time));
    EXPECT_EQ(read.Ticks(), time.Ticks()) << Format::RoundTrip(time);
    EXPECT_EQ(read.Kind(), time.Kind()) << Format::RoundTrip(time);
    // Writing the value that was read must give the same number, so saving repeatedly does not
    // drift.
    EXPECT_EQ(Format::ToBinary(read), Format::ToBinary(time));
  }
  // Read in another zone, a stored local time is the same moment on that zone's clock.
  DateTime::SetLocalOffset(-300);
  DateTime elsewhere = Format::FromBinary(stored);
  EXPECT_EQ(elsewhere, local);
  EXPECT_EQ(elsewhere.Hour(), 22);
}

}  // namespace
}  // namespace platform
