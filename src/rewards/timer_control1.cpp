#include "rewards/timer_control1.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/maths/format.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"

namespace game {

using namespace platform;

namespace {

struct GiftTimer : WorldSystem {
  explicit GiftTimer(World&) {}
  bool complete = false;
};

template <class T>
bool readWhole(std::string_view text, T& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string FormatClock(const std::string& pattern, const std::vector<long long>& values) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      out += pattern[i++];
      continue;
    }
    const std::string_view field = std::string_view(pattern).substr(i + 1, close - i - 1);
    const size_t colon = field.find(':');
    const std::string_view index = field.substr(0, colon);
    const std::string_view digits = colon == std::string_view::npos ? "D1" : field.substr(colon + 1);
    size_t at = 0;
    int width = 0;
    const bool indexReads = readWhole(index, at);
    const bool widthReads = digits.size() > 1 && digits[0] == 'D' && readWhole(digits.substr(1), width) && width <= 20;
    if (indexReads && widthReads && at < values.size()) {
      out += Format::Digits(values[at], width);
    } else {
      out += pattern.substr(i, close - i + 1);  // not a field this formatter knows
    }
    i = close + 1;
  }
  return out;
}

bool& TimerControl1::GiftTimeComplete() { return World::Current().system<GiftTimer>().complete; }

void TimerControl1::Reflect(FieldVisitor& v) {
  v("TotalTimeInHours", TotalTimeInHours);
  v("PrefsName", PrefsName);
  v("TimerText", TimerText);
  v("OnTimerFinish", OnTimerFinish);
  v("timeFormatString", timeFormatString);
}

void TimerControl1::Awake() { setUp(); }

void TimerControl1::setUp() {
  GiftTimeComplete() = false;
  KeyValueStore& store = Prefs::Current();
  if (!store.HasKey(PrefsName)) store.SetString(PrefsName, Format::General(DateTime::Now()));
  TimeLeft = RemainingTimeToUnlock();
  lastTime = static_cast<int>(std::ceil(TimeLeft));
  if (TimeLeft > 0) {
    StartTimer = true;
    TimeFormation(TimeLeft, timeOutput);
    show(timeOutput);
  } else {
    std::string zero;
    TimeFormation(0, zero);
    finish(zero);
  }
}

float TimerControl1::RemainingTimeToUnlock() const {
  const std::optional<DateTime> started = Format::ParseGeneral(Prefs::Current().GetString(PrefsName, ""));
  if (!started) return 0;
  const double elapsed = (DateTime::Now() - *started).TotalSeconds();
  const double total = TotalTimeInHours * 3600.0;
  return elapsed >= total ? 0.0f : static_cast<float>(total - elapsed);
}

void TimerControl1::FixedUpdate() {
  if (!StartTimer) return;
  TimeLeft -= Time::fixedDeltaTime();
  if (TimeLeft <= 0) {
    finish("Ready");
  } else if (TimeLeft < lastTime - 1) {
    lastTime = static_cast<int>(std::ceil(TimeLeft));
    TimeFormation(TimeLeft, timeOutput);
    show(timeOutput);
  }
}

void TimerControl1::finish(const std::string& shown) {
  show(shown);
  StartTimer = false;
  GiftTimeComplete() = true;
  OnTimerFinish.Invoke();
}

void TimerControl1::show(const std::string& text) {
  for (const Ref<Text>& label : TimerText) {
    if (label) label->text = text;
  }
}

void TimerControl1::ResetTimer() {
  Prefs::Current().DeleteKey(PrefsName);
  GiftTimeComplete() = false;
  setUp();
}

void TimerControl1::TimeFormation(float temp, std::string& output) const {
  const TimeSpan span = TimeSpan::FromSeconds(temp);
  output = FormatClock(timeFormatString, {span.Hours(), span.Minutes(), span.Seconds()});
}

AISLE_REGISTER_COMPONENT(TimerControl1)

}  // namespace game
