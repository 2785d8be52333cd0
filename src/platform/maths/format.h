#pragma once
// The game's text formats in one place: fixed decimals ("F1"), custom numeric patterns
// ("{0:0.#}"), zero-padded integers ("D2"), a number's default text, and date-times with their
// round-trip text ("O"), the world clock's minute-and-offset text, a general text, and the
// 64-bit binary form kept in the store.
//
// Rounding. Numbers are rounded half away from zero on their decimal value: a double is first
// taken to 15 significant digits, a float to 7, so binary noise does not decide a half
// (1.45 -> "1.5" with one decimal, 2.5 -> "3" with none). Zero is never printed with a minus
// sign.

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A duration in ticks of 100 ns.
class TimeSpan {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  // hours:minutes:seconds (each may be negative or beyond its usual range).
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks_(hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}

  // Rounded to the nearest tick; saturates at the tick range.
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  constexpr int64_t Ticks() const { return ticks_; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }
  // Components, each truncated towards zero and carrying the span's sign:
  // 26 h 3 min 9 s has Days 1, Hours 2, Minutes 3, Seconds 9.
  constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  constexpr int Milliseconds() const {
    return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
  }
  constexpr TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) {
    return TimeSpan(a.ticks_ + b.ticks_);
  }
  friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) {
    return TimeSpan(a.ticks_ - b.ticks_);
  }
  friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateKind { Unspecified, Utc, Local };

// A calendar date and time of day in ticks of 100 ns since 0001-01-01 00:00, from 0001-01-01
// to 9999-12-31 23:59:59.9999999. A Local value carries its offset from UTC in minutes, so it
// names one moment; a Utc value has offset 0; an Unspecified one has no zone and counts as UTC
// when compared with or subtracted from another. Comparison and subtraction are by moment, so a
// local 04:14+01:00 equals 03:14 UTC. Arithmetic saturates at the ends of the range.
class DateTime {
 public:
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Fields out of range are clamped to the nearest valid one (month 13 -> 12, 31 April ->
  // 30 April). A Local date-time takes the local zone's offset at that moment.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateKind kind = DateKind::Unspecified);
  // A local date-time at the given offset from UTC.
  static DateTime WithOffset(int year, int month, int day, int hour, int minute, int second,
                             int offsetMinutes);
  // Ticks clamped to the range; the offset is used only for Local.
  static DateTime FromTicks(int64_t ticks, DateKind kind = DateKind::Unspecified,
                            int offsetMinutes = 0);
  // Whether the fields name a real date and time of day.
  static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // The current moment from the program's clock, in UTC or in the local zone.
  static DateTime UtcNow();
  static DateTime Now();
  // Replaces the clock: a function giving milliseconds since 1970-01-01 00:00 UTC. An empty
  // function returns to the system clock. For tests and the sim; main thread only.
  static void SetClock(std::function<int64_t()> unixMilliseconds);
  // Fixes the local zone's offset from UTC in minutes; nullopt returns to the system's zone
  // (which may change with daylight saving).
  static void SetLocalOffset(std::optional<int> offsetMinutes);
  // The local zone's offset at a moment given in UTC ticks.
  static int LocalOffsetMinutes(int64_t utcTicks);
  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return FromTicks(kMaxTicks); }

  int64_t Ticks() const { return ticks_; }  // of the wall-clock time shown
  DateKind Kind() const { return kind_; }
  int OffsetMinutes() const { return offsetMinutes_; }  // 0 unless Local
  int64_t UtcTicks() const;                             // the moment, in UTC ticks

  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;  // 1 to 366
  int DayOfWeek() const;  // 0 = Sunday
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  TimeSpan TimeOfDay() const;
  DateTime Date() const;  // midnight of the same day, same kind

  DateTime AddTicks(int64_t ticks) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

  // The same moment in UTC, or in the local zone (Unspecified counts as UTC for both).
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  friend DateTime operator+(DateTime d, TimeSpan s) { return d.Add(s); }
  friend DateTime operator-(DateTime d, TimeSpan s) { return d.AddTicks(-s.Ticks()); }
  friend TimeSpan operator-(DateTime a, DateTime b) {
    return TimeSpan(a.UtcTicks() - b.UtcTicks());
  }
  friend bool operator==(DateTime a, DateTime b) { return a.UtcTicks() == b.UtcTicks(); }
  friend std::strong_ordering operator<=>(DateTime a, DateTime b) {
    return a.UtcTicks() <=> b.UtcTicks();
  }

 private:
  int64_t ticks_ = 0;
  DateKind kind_ = DateKind::Unspecified;
  int offsetMinutes_ = 0;
};

namespace Format {

// The date-time types and clock are also reachable from here, next to their text forms.
using platform::DateKind;
using platform::DateTime;
using platform::TimeSpan;
inline void SetClock(std::function<int64_t()> unixMilliseconds) {
  DateTime::SetClock(std::move(unixMilliseconds));
}
inline void SetLocalOffset(std::optional<int> offsetMinutes) {
  DateTime::SetLocalOffset(offsetMinutes);
}

// ---- Numbers -------------------------------------------------------------------------------

// Fixed number of decimals ("F1", "F2"): Fixed(1.25, 1) == "1.3", Fixed(-0.04, 1) == "0.0".
std::string Fixed(double v, int decimals);
std::string Fixed(float v, int decimals);
template <std::integral T>
std::string Fixed(T v, int decimals) {
  return Fixed(static_cast<double>(v), decimals);
}

// A custom numeric pattern such as "0.#", "0.##", "0", "0.0", "00", "#,##0.00": '0' is a digit
// always written, '#' a digit written only when significant (trailing zero decimals dropped),
// ',' between integer digits groups thousands, '.' the decimal point. Text before the first and
// after the last placeholder is copied as it stands; other characters between placeholders are
// ignored. Pattern(999.999, "0.#") == "1000", Pattern(0.5, "#.#") == ".5".
std::string Pattern(double v, std::string_view pattern);
std::string Pattern(float v, std::string_view pattern);
template <std::integral T>
std::string Pattern(T v, std::string_view pattern) {
  return Pattern(static_cast<double>(v), pattern);
}

// Zero-padded to at least width digits ("D2", "D4"), the minus sign before the digits:
// Digits(7, 2) == "07", Digits(-7, 3) == "-007", Digits(123, 2) == "123".
std::string Digits(long long v, int width);

// The default text of a number: the shortest text that reads back as the same value, without
// exponent from 1e-4 up to 1e15 ("1.5", "1000", "0.1", "0.0001", "-3"), otherwise with one
// ("1E+15", "1.5E-05"). "NaN", "Infinity", "-Infinity"; negative zero prints as "0".
std::string Number(double v);
std::string Number(float v);
template <std::integral T>
std::string Number(T v) {
  return std::to_string(v);
}

// ---- Date-times ----------------------------------------------------------------------------

// Round-trip text ("O"): "2026-12-23T03:14:43.0000000Z" for UTC, "...0000000+01:00" for local,
// no suffix for unspecified.
std::string RoundTrip(const DateTime& time);
// Reads the round-trip text back exactly. Also accepts 0 to 7 decimals of the second and an
// offset without colon; an offset gives a Local date-time at that offset, "Z" a Utc one.
std::optional<DateTime> ParseRoundTrip(std::string_view text);

// "yyyy-MM-dd'T'HH:mmzzz", as a world-clock service answers: "2026-12-23T04:14+01:00" gives a
// Local date-time at offset +01:00 (seconds 0). "Z" instead of an offset gives a Utc one.
std::optional<DateTime> ParseMinuteOffset(std::string_view text);

// General text of a date-time, "MM/dd/yyyy HH:mm:ss" ("12/23/2026 04:14:43"), and its reading
// back as a local date-time in the local zone (1 or 2 digits are accepted for month, day and
// hour).
std::string General(const DateTime& time);
std::optional<DateTime> ParseGeneral(std::string_view text);

// The 64-bit binary form kept in the store as decimal text: ticks in the low 62 bits, the kind
// in the top two (1 = Utc, 2 = Local, 0 = Unspecified). A Local value is stored as its UTC
// moment with the top bit set, so the stored number is negative, and reads back in the local
// zone. Round trips exactly (a Local value keeps its offset when the zone has not changed).
int64_t ToBinary(const DateTime& time);
DateTime FromBinary(int64_t data);

}  // namespace Format
}  // namespace platform
