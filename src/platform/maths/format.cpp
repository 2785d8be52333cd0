/*
 * Formats numbers as text, keeps calendar time as ticks counted from 0001-01-01, and reads and
 * writes dates as text or packed integers. Numbers are first turned into a list of decimal digits,
 * and rounding and layout then work on those digits, not on the binary value. A date-time holds
 * its wall-clock ticks, a kind and an offset in minutes; subtracting the offset gives the UTC
 * moment. The current time and the local zone come from one shared state that can replace the
 * system's clock and offset. Parsers read fields with a small cursor and check them before
 * building a date.
 */
#include "platform/maths/format.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace platform {
namespace {

// ---- Decimal digits ------------------------------------------------------------------------

// A finite number as decimal digits: the value is 0.d1d2d3... x 10^point, so `point` digits
// stand before the decimal point. No trailing zeros; zero has no digits.
struct Decimal {
  // Stays set for negative zero and for values rounded to zero, so writers also check that digits
  // remain before they put a minus.
  bool negative = false;
  std::string digits;
  // May be zero or negative: 1234.5 is "12345" with point 4, and 0.05 is "5" with point -1.
  int point = 0;
};

// The value must be finite, because the text is split at its exponent; callers filter the rest
// with specialText. A positive `significant` rounds to that many digits, and 0 asks for the
// shortest digits that read back as the same value.
template <typename T>
Decimal toDecimal(T v, int significant) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buffer[64];
  auto result = significant > 0 ? std::to_chars(buffer, buffer + sizeof buffer, v,
                                                std::chars_format::scientific, significant - 1)
                                : std::to_chars(buffer, buffer + sizeof buffer, v,
                                                std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  // "-d.ddde+XX"
  size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') d.digits += c;
  }
  int exponent = 0;
  std::string_view exponentText = text.substr(e + 1);
  // std::from_chars accepts a minus sign but not a plus.
  if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // Scientific text has one digit before its point and this form has none: 123.45 is 1.2345e+02,
  // so the point becomes 3.
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void roundDecimal(Decimal& d, int decimals) {
  // The number of leading digits that survive. For 2.345 to two decimals it is 1 + 2 = 3, and the
  // fourth digit, 5, turns "234" into "235".
  long keep = static_cast<long>(d.point) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // The value is below a tenth of the last kept place, so it cannot round up. When `keep` is
  // exactly 0 the first digit still decides: 0.06 to one decimal becomes 0.1.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') {
      d.digits[i - 1] = '0';
      --i;
    }
    // The carry ran through every kept digit, or none were kept. 9.99 to one decimal goes from
    // "99" to "00", then "100" with the point moved from 1 to 2, which is 10.
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

// Positions outside the stored digits read as zero, which restores the trimmed zeros of 1200
// ("12", point 4) and the zeros after the point in 0.05.
char digitAt(const Decimal& d, long index) {
  if (index < 0 || index >= static_cast<long>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

// The digits before the point, without leading zeros ("" for a value below 1).
std::string integerDigits(const Decimal& d) {
  std::string text;
  for (long i = 0; i < d.point; ++i) text += digitAt(d, i);
  return text;
}

// Starts at index `point`, which is negative for small values: 0.05 with a count of 2 reads
// indexes -1 and 0 and gives "05".
std::string fractionDigits(const Decimal& d, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += digitAt(d, static_cast<long>(d.point) + i);
  return text;
}

// Has to run before toDecimal, which cannot split the text of a NaN or an infinity.
std::optional<std::string> specialText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return std::nullopt;
}

// Significant digits kept before rounding to decimals, which hides binary noise: 0.1 + 0.2 becomes
// 0.3 here and not 0.30000000000000004. The float limit below does the same for its smaller
// precision.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;
constexpr int kMaxDecimals = 99;

// Takes the decimal by value because it rounds it. The sign is chosen after rounding, so -0.004 to
// two decimals is "0.00" with no minus.
std::string fixedText(Decimal d, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  roundDecimal(d, decimals);
  std::string integer = integerDigits(d);
  std::string text = (d.negative && !d.digits.empty()) ? "-" : "";
  text += integer.empty() ? "0" : integer;
  if (decimals > 0) text += "." + fractionDigits(d, decimals);
  return text;
}

// Splits the pattern into literal prefix, digit placeholders and literal suffix, rounds to the
// number of decimal placeholders, then pads, groups and trims. 1234.5 with "#,##0.00" gives
// "1,234.50".
std::string patternText(Decimal d, std::string_view pattern) {
  size_t first = pattern.find_first_of("0#.");
  size_t last = pattern.find_last_of("0#");
  // With no digit placeholder the pattern is returned as it stands and the number does not appear.
  if (last == std::string_view::npos) return std::string(pattern);
  if (first > last) first = last;
  std::string_view prefix = pattern.substr(0, first);
  std::string_view body = pattern.substr(first, last - first + 1);
  std::string_view suffix = pattern.substr(last + 1);

  size_t dot = body.find('.');
  std::string_view integerPart = body.substr(0, dot);
  std::string_view fractionPart = dot == std::string_view::npos ? "" : body.substr(dot + 1);

  int minInteger = 0;
  bool seenZero = false;
  bool grouping = false;
  for (char c : integerPart) {
    if (c == '0') seenZero = true;
    // Counts places from the first '0' onwards, including any '#' after it: "#,##0" needs one
    // digit and "#000" needs three.
    if ((c == '0' || c == '#') && seenZero) ++minInteger;
    if (c == ',') grouping = true;
  }
  int maxDecimals = 0;
  int minDecimals = 0;
  for (char c : fractionPart) {
    if (c == '0' || c == '#') ++maxDecimals;
    // The last '0' sets the minimum, so ".0#" shows one or two decimals and ".#0" shows two.
    if (c == '0') minDecimals = maxDecimals;
  }

  roundDecimal(d, maxDecimals);
  std::string integer = integerDigits(d);
  if (static_cast<int>(integer.size()) < minInteger) {
    integer.insert(0, static_cast<size_t>(minInteger) - integer.size(), '0');
  }
  // Groups after padding, so padded zeros get commas too: 5 with "0,000" gives "0,005". Working
  // from the right keeps earlier positions valid, and stopping above 0 avoids a leading comma.
  if (grouping) {
    for (long i = static_cast<long>(integer.size()) - 3; i > 0; i -= 3) {
      integer.insert(static_cast<size_t>(i), 1, ',');
    }
  }
  std::string fraction = fractionDigits(d, maxDecimals);
  while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') {
    fraction.pop_back();
  }

  std::string text = (d.negative && !d.digits.empty()) ? "-" : "";
  // The minus comes before the prefix: -5 with "$0.00" gives "-$5.00".
  text += prefix;
  text += integer;
  // The point disappears with the last optional decimal, so 5 with "0.##" is "5".
  if (!fraction.empty()) text += "." + fraction;
  text += suffix;
  return text;
}

std::string numberText(const Decimal& d) {
  if (d.digits.empty()) return "0";
  std::string text = d.negative ? "-" : "";
  int exponent = d.point - 1;
  // Plain notation covers exponents -4 to 14. So 0.0001 is written out, while 0.00001 becomes
  // "1E-05" and 10^15 becomes "1E+15".
  if (exponent > -5 && exponent < 15) {
    std::string integer = integerDigits(d);
    text += integer.empty() ? "0" : integer;
    int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
    if (decimals > 0) text += "." + fractionDigits(d, decimals);
    return text;
  }
  text += d.digits[0];
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  text += exponent < 0 ? "E-" : "E+";
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

// ---- Calendar ------------------------------------------------------------------------------

constexpr int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
constexpr int64_t kTicksPerMinute = TimeSpan::kTicksPerMinute;
constexpr int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00
// Bound on offsets from UTC in either direction. Date-times clamp to it, while the text reader
// rejects an offset beyond it.
constexpr int kMaxOffsetMinutes = 14 * 60;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, as it indexes the table.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to the given proleptic Gregorian date.
int64_t daysFromCivil(int year, int month, int day) {
  int64_t y = year - 1;
  // Counts the completed years and their leap days. For 2000-03-01, y is 1999, giving 729635 + 499
  // - 19 + 4 = 730119, and January and February add 60.
  int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += daysInMonth(year, m);
  return days + day - 1;
}

struct CivilDate {
  int year;
  int month;
  int day;
  int dayOfYear;
};

// The inverse of daysFromCivil, for a day count of zero or more.
CivilDate civilFromDays(int64_t days) {
  // 400-year cycles of 146097 days, then centuries, 4-year cycles and years.
  int64_t cycles400 = days / 146097;
  days %= 146097;
  // The last day of a 400-year cycle, 146096, divides to 4 centuries; the cap keeps it in the
  // fourth one, as 31 December of a leap year. The cap on years below does the same for day 1460
  // of a 4-year cycle.
  int64_t centuries = std::min<int64_t>(days / 36524, 3);
  days -= centuries * 36524;
  int64_t cycles4 = days / 1461;
  days %= 1461;
  int64_t years = std::min<int64_t>(days / 365, 3);
  days -= years * 365;
  int year = static_cast<int>(cycles400 * 400 + centuries * 100 + cycles4 * 4 + years + 1);
  int dayOfYear = static_cast<int>(days) + 1;
  int month = 1;
  int remaining = static_cast<int>(days);
  while (remaining >= daysInMonth(year, month)) {
    remaining -= daysInMonth(year, month);
    ++month;
  }
  return {year, month, remaining + 1, dayOfYear};
}

int64_t clampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks); }

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  // A sum overflows only when both terms have the same sign, so the sign of `b` tells which limit
  // was passed.
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

int64_t ticksFromDouble(double amount, int64_t ticksPerUnit) {
  double ticks = std::round(amount * static_cast<double>(ticksPerUnit));
  if (std::isnan(ticks)) return 0;
  // Slightly inside the int64_t range, because converting a double outside that range is
  // undefined. NaN has already become 0 above, since it would pass both comparisons.
  constexpr double kLimit = 9.2e18;
  if (ticks >= kLimit) return static_cast<int64_t>(kLimit);
  if (ticks <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(ticks);
}

// The fields must already be in range; callers validate or clamp them first.
int64_t wallTicks(int year, int month, int day, int hour, int minute, int second) {
  return daysFromCivil(year, month, day) * kTicksPerDay +
         (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond;
}

// ---- Clock and zone ------------------------------------------------------------------------

struct ClockState {
  // When empty, UtcNow reads the system clock.
  std::function<int64_t()> unixMilliseconds;
  // Minutes east of UTC that replace the system zone at all times of year; without a value the
  // zone is asked for each moment.
  std::optional<int> fixedOffset;
};

// The one instance, created on first use. SetClock and SetLocalOffset write it, and UtcNow and
// LocalOffsetMinutes read it.
ClockState& clockState() {
  static ClockState state;
  return state;
}

int64_t systemUnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int systemOffsetMinutes(int64_t utcTicks) {
  std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  // tm_gmtoff is in seconds east of UTC and includes daylight saving at that moment.
  return static_cast<int>(local.tm_gmtoff / 60);
}

// A local wall-clock time's offset: the zone's offset at the moment that wall time names.
int offsetForLocalWall(int64_t wall) {
  // The first lookup reads the wall time as if it were UTC, and the second corrects it near a
  // clock change. If a zone goes from +60 to +120 at 01:00 UTC, wall time 01:30 first gives 120,
  // then the moment 23:30 the day before gives the right 60.
  int guess = DateTime::LocalOffsetMinutes(wall);
  return DateTime::LocalOffsetMinutes(wall - guess * kTicksPerMinute);
}

// ---- Text reading --------------------------------------------------------------------------

class Reader {
 public:
  // A forward cursor over text it does not copy, so the text must outlive it. A method that fails
  // may already have moved the position, so callers give up the whole parse.
  explicit Reader(std::string_view text) : text_(text) {}

  bool done() const { return pos_ == text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  // Moves only on a match, so it can also test for an optional character.
  bool literal(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }

  // Between minDigits and maxDigits decimal digits.
  bool number(int minDigits, int maxDigits, int& value) {
    value = 0;
    int count = 0;
    // Stops at maxDigits and leaves the rest: reading two digits from "123" takes 12, and the 3
    // must then fit what follows.
    while (count < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    return count >= minDigits;
  }

  // Up to seven decimals of a second, as ticks.
  bool fraction(int64_t& ticks) {
    ticks = 0;
    int count = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // An eighth decimal fails the parse instead of being dropped.
      if (count == 7) return false;
      ticks = ticks * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    // Scales short fractions to full ticks: ".5" reads 5 and becomes 5,000,000.
    for (int i = count; i < 7; ++i) ticks *= 10;
    return count > 0;
  }

  // "Z", or "+hh:mm", "+hhmm", "+hh" (or with "-").
  bool offset(bool& utc, int& minutes) {
    utc = false;
    minutes = 0;
    if (literal('Z')) {
      utc = true;
      return true;
    }
    int sign = literal('+') ? 1 : (literal('-') ? -1 : 0);
    if (sign == 0) return false;
    int hours = 0;
    int mins = 0;
    if (!number(2, 2, hours)) return false;
    if (literal(':')) {
      if (!number(2, 2, mins)) return false;
    } else if (!done()) {
      if (!number(2, 2, mins)) return false;
    }
    if (mins > 59) return false;
    minutes = sign * (hours * 60 + mins);
    // Also bounds the hours: "+14:00" is 840 and passes, "+14:30" is 870 and fails.
    return std::abs(minutes) <= kMaxOffsetMinutes;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct DateFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "yyyy-MM-ddTHH:mm"
bool readIsoDateAndMinute(Reader& in, DateFields& f) {
  return in.number(4, 4, f.year) && in.literal('-') && in.number(2, 2, f.month) &&
         in.literal('-') && in.number(2, 2, f.day) && in.literal('T') && in.number(2, 2, f.hour) &&
         in.literal(':') && in.number(2, 2, f.minute);
}

// Builds the date-time of parsed fields, an optional zone and extra ticks; nullopt when the
// fields are not a real date or the moment falls outside the range.
std::optional<DateTime> makeDate(const DateFields& f, int64_t extraTicks, bool hasZone, bool utc,
                                 int offsetMinutes) {
  if (!DateTime::IsValid(f.year, f.month, f.day, f.hour, f.minute, f.second)) return std::nullopt;
  int64_t wall = wallTicks(f.year, f.month, f.day, f.hour, f.minute, f.second) + extraTicks;
  if (wall > DateTime::kMaxTicks) return std::nullopt;
  if (!hasZone) return DateTime::FromTicks(wall, DateKind::Unspecified);
  if (utc) return DateTime::FromTicks(wall, DateKind::Utc);
  // The wall time can be in range while its moment is not: midnight on 0001-01-01 at +01:00 is an
  // hour before the first tick and is refused.
  int64_t moment = wall - offsetMinutes * kTicksPerMinute;
  if (moment < 0 || moment > DateTime::kMaxTicks) return std::nullopt;
  // Keeps the offset written in the text, whatever the local zone is.
  return DateTime::FromTicks(wall, DateKind::Local, offsetMinutes);
}

void appendDigits(std::string& text, long long v, int width) { text += Format::Digits(v, width); }

std::string offsetText(int offsetMinutes) {
  // The sign is written separately because the hour part can be zero: -30 gives "-00:30".
  std::string text = offsetMinutes < 0 ? "-" : "+";
  int magnitude = std::abs(offsetMinutes);
  appendDigits(text, magnitude / 60, 2);
  text += ':';
  appendDigits(text, magnitude % 60, 2);
  return text;
}

// The low 62 bits of the packed form hold ticks and the top two the kind; neither flag set means
// Unspecified.
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
constexpr uint64_t kUtcFlag = uint64_t{1} << 62;
constexpr uint64_t kLocalFlag = uint64_t{1} << 63;

}  // namespace

// ---- TimeSpan ------------------------------------------------------------------------------

TimeSpan TimeSpan::FromSeconds(double seconds) {
  return TimeSpan(ticksFromDouble(seconds, kTicksPerSecond));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return TimeSpan(ticksFromDouble(minutes, kTicksPerMinute));
}
TimeSpan TimeSpan::FromHours(double hours) {
  return TimeSpan(ticksFromDouble(hours, kTicksPerHour));
}
TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(ticksFromDouble(days, kTicksPerDay)); }

// ---- DateTime ------------------------------------------------------------------------------

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before daysInMonth uses it, so the order of these conditions matters.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateKind kind) {
  // Out-of-range fields are clamped, not refused: 31 February 2023 becomes the 28th. Year and
  // month go first because the day's limit depends on them.
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, daysInMonth(year, month));
  ticks_ = wallTicks(year, month, day, std::clamp(hour, 0, 23), std::clamp(minute, 0, 59),
                     std::clamp(second, 0, 59));
  kind_ = kind;
  offsetMinutes_ = kind == DateKind::Local ? offsetForLocalWall(ticks_) : 0;
}

DateTime DateTime::WithOffset(int year, int month, int day, int hour, int minute, int second,
                              int offsetMinutes) {
  DateTime d(year, month, day, hour, minute, second);
  return FromTicks(d.ticks_, DateKind::Local, offsetMinutes);
}

DateTime DateTime::FromTicks(int64_t ticks, DateKind kind, int offsetMinutes) {
  DateTime d;
  // Ticks are wall-clock time, not UTC. Clamping here keeps them non-negative, which the calendar
  // arithmetic relies on, and kinds other than Local get offset 0.
  d.ticks_ = clampTicks(ticks);
  d.kind_ = kind;
  d.offsetMinutes_ = kind == DateKind::Local
                         ? std::clamp(offsetMinutes, -kMaxOffsetMinutes, kMaxOffsetMinutes)
                         : 0;
  return d;
}

void DateTime::SetClock(std::function<int64_t()> unixMilliseconds) {
  // An empty function brings the system clock back.
  clockState().unixMilliseconds = std::move(unixMilliseconds);
}

void DateTime::SetLocalOffset(std::optional<int> offsetMinutes) {
  clockState().fixedOffset = offsetMinutes;
}

int DateTime::LocalOffsetMinutes(int64_t utcTicks) {
  const ClockState& state = clockState();
  if (state.fixedOffset)
    return std::clamp(*state.fixedOffset, -kMaxOffsetMinutes, kMaxOffsetMinutes);
  return systemOffsetMinutes(utcTicks);
}

DateTime DateTime::UtcNow() {
  const ClockState& state = clockState();
  int64_t ms = state.unixMilliseconds ? state.unixMilliseconds() : systemUnixMilliseconds();
  return FromTicks(kUnixEpochTicks + ms * TimeSpan::kTicksPerMillisecond, DateKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

// Can be negative for a local time early on the first day with a positive offset.
int64_t DateTime::UtcTicks() const { return ticks_ - offsetMinutes_ * kTicksPerMinute; }

int DateTime::Year() const { return civilFromDays(ticks_ / kTicksPerDay).year; }
int DateTime::Month() const { return civilFromDays(ticks_ / kTicksPerDay).month; }
int DateTime::Day() const { return civilFromDays(ticks_ / kTicksPerDay).day; }
int DateTime::DayOfYear() const { return civilFromDays(ticks_ / kTicksPerDay).dayOfYear; }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
int DateTime::Millisecond() const {
  return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000);
}
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % kTicksPerDay); }
DateTime DateTime::Date() const {
  return FromTicks(ticks_ - ticks_ % kTicksPerDay, kind_, offsetMinutes_);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // The kind and offset stay as they were, even when the result crosses a daylight saving change;
  // ToLocalTime looks the offset up again.
  return FromTicks(saturatingAdd(ticks_, ticks), kind_, offsetMinutes_);
}
DateTime DateTime::AddSeconds(double seconds) const {
  return AddTicks(ticksFromDouble(seconds, kTicksPerSecond));
}
DateTime DateTime::AddMinutes(double minutes) const {
  return AddTicks(ticksFromDouble(minutes, kTicksPerMinute));
}
DateTime DateTime::AddHours(double hours) const {
  return AddTicks(ticksFromDouble(hours, TimeSpan::kTicksPerHour));
}
DateTime DateTime::AddDays(double days) const {
  return AddTicks(ticksFromDouble(days, kTicksPerDay));
}

DateTime DateTime::ToUniversalTime() const { return FromTicks(UtcTicks(), DateKind::Utc); }

DateTime DateTime::ToLocalTime() const {
  // An Unspecified time has offset 0, so it is treated as UTC here and in ToUniversalTime.
  int64_t moment = UtcTicks();
  int offset = LocalOffsetMinutes(moment);
  return FromTicks(moment + offset * kTicksPerMinute, DateKind::Local, offset);
}

namespace Format {

// ---- Numbers -------------------------------------------------------------------------------

std::string Fixed(double v, int decimals) {
  if (auto special = specialText(v)) return *special;
  // Limiting to 15 digits first makes halves round as written: 2.675 is stored slightly below
  // that, yet two decimals give "2.68".
  return fixedText(toDecimal(v, kDoubleDigits), decimals);
}

std::string Fixed(float v, int decimals) {
  if (auto special = specialText(v)) return *special;
  // Floats keep their own digit limit; widened to double, 0.1f would show as 0.100000001490116.
  return fixedText(toDecimal(v, kFloatDigits), decimals);
}

std::string Pattern(double v, std::string_view pattern) {
  if (auto special = specialText(v)) return *special;
  return patternText(toDecimal(v, kDoubleDigits), pattern);
}

std::string Pattern(float v, std::string_view pattern) {
  if (auto special = specialText(v)) return *special;
  return patternText(toDecimal(v, kFloatDigits), pattern);
}

std::string Digits(long long v, int width) {
  // The magnitude as unsigned, so that the most negative value has one too.
  unsigned long long magnitude =
      v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = std::to_string(magnitude);
  // The width counts digits without the sign, so -7 at width 3 is "-007".
  width = std::clamp(width, 0, 64);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  return v < 0 ? "-" + digits : digits;
}

std::string Number(double v) {
  if (auto special = specialText(v)) return *special;
  return numberText(toDecimal(v, 0));
}

std::string Number(float v) {
  if (auto special = specialText(v)) return *special;
  return numberText(toDecimal(v, 0));
}

// ---- Date-times ----------------------------------------------------------------------------

std::string RoundTrip(const DateTime& time) {
  // The suffix carries the kind: 'Z' for Utc, an offset for Local and nothing for Unspecified,
  // which ParseRoundTrip reads back the same way.
  std::string text;
  appendDigits(text, time.Year(), 4);
  text += '-';
  appendDigits(text, time.Month(), 2);
  text += '-';
  appendDigits(text, time.Day(), 2);
  text += 'T';
  appendDigits(text, time.Hour(), 2);
  text += ':';
  appendDigits(text, time.Minute(), 2);
  text += ':';
  appendDigits(text, time.Second(), 2);
  text += '.';
  appendDigits(text, time.Ticks() % kTicksPerSecond, 7);
  if (time.Kind() == DateKind::Utc) text += 'Z';
  if (time.Kind() == DateKind::Local) text += offsetText(time.OffsetMinutes());
  return text;
}

std::optional<DateTime> ParseRoundTrip(std::string_view text) {
  Reader in(text);
  DateFields f;
  if (!readIsoDateAndMinute(in, f) || !in.literal(':') || !in.number(2, 2, f.second)) {
    return std::nullopt;
  }
  int64_t fraction = 0;
  // The fraction may be absent, but a point must be followed by digits.
  if (in.literal('.') && !in.fraction(fraction)) return std::nullopt;
  // Text remaining at this point has to be a zone.
  bool hasZone = !in.done();
  bool utc = false;
  int offset = 0;
  if (hasZone && !in.offset(utc, offset)) return std::nullopt;
  if (!in.done()) return std::nullopt;
  return makeDate(f, fraction, hasZone, utc, offset);
}

std::optional<DateTime> ParseMinuteOffset(std::string_view text) {
  Reader in(text);
  DateFields f;
  bool utc = false;
  int offset = 0;
  // The zone must directly follow the minutes, as in "2024-03-05T07:08+01:00"; seconds are not
  // accepted.
  if (!readIsoDateAndMinute(in, f) || !in.offset(utc, offset) || !in.done()) return std::nullopt;
  return makeDate(f, 0, true, utc, offset);
}

std::string General(const DateTime& time) {
  // Month first, and without the fraction of a second, the kind or the offset, so those are lost
  // in this form.
  std::string text;
  appendDigits(text, time.Month(), 2);
  text += '/';
  appendDigits(text, time.Day(), 2);
  text += '/';
  appendDigits(text, time.Year(), 4);
  text += ' ';
  appendDigits(text, time.Hour(), 2);
  text += ':';
  appendDigits(text, time.Minute(), 2);
  text += ':';
  appendDigits(text, time.Second(), 2);
  return text;
}

std::optional<DateTime> ParseGeneral(std::string_view text) {
  Reader in(text);
  DateFields f;
  if (!in.number(1, 2, f.month) || !in.literal('/') || !in.number(1, 2, f.day) ||
      !in.literal('/') || !in.number(4, 4, f.year) || !in.literal(' ') ||
      !in.number(1, 2, f.hour) || !in.literal(':') || !in.number(2, 2, f.minute) ||
      !in.literal(':') || !in.number(2, 2, f.second) || !in.done()) {
    return std::nullopt;
  }
  // Needed because the constructor would clamp 02/30 to a real day instead of refusing it.
  if (!DateTime::IsValid(f.year, f.month, f.day, f.hour, f.minute, f.second)) return std::nullopt;
  return DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second, DateKind::Local);
}

int64_t ToBinary(const DateTime& time) {
  switch (time.Kind()) {
    case DateKind::Utc:
      return static_cast<int64_t>(static_cast<uint64_t>(time.Ticks()) | kUtcFlag);
    case DateKind::Local: {
      // The UTC moment in 62 bits (two's complement, for a moment just before year 1).
      uint64_t moment = static_cast<uint64_t>(time.UtcTicks()) & static_cast<uint64_t>(kTicksMask);
      // Stores the moment but not the offset, so FromBinary shows it at the local offset in force
      // where it is read.
      return static_cast<int64_t>(moment | kLocalFlag);
    }
    case DateKind::Unspecified:
      break;
  }
  return time.Ticks();
}

DateTime FromBinary(int64_t data) {
  uint64_t bits = static_cast<uint64_t>(data);
  int64_t ticks = static_cast<int64_t>(bits & static_cast<uint64_t>(kTicksMask));
  if (bits & kLocalFlag) {
    // Masking dropped the sign of a negative moment, leaving it just below 2^62, far above the
    // ticks of any date up to year 9999. Subtracting 2^62 restores it.
    if (ticks > kTicksMask - kTicksPerDay) ticks -= kTicksMask + 1;  // a moment before year 1
    int offset = DateTime::LocalOffsetMinutes(ticks);
    return DateTime::FromTicks(ticks + offset * kTicksPerMinute, DateKind::Local, offset);
  }
  return DateTime::FromTicks(ticks, (bits & kUtcFlag) ? DateKind::Utc : DateKind::Unspecified);
}

}  // namespace Format
}  // namespace platform
