/*
 * Measures a countdown against a stored start moment instead of adding up frame times. setUp
 * stores the moment if the key is missing, then either finishes at once or sets StartTimer, which
 * lets Update check the time each frame.
 */
#include "rewards/day_controler.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/store/store.h"

namespace game {

using namespace platform;

void DayControler::Reflect(FieldVisitor& v) {
  v("TotalTimeInHours", TotalTimeInHours);
  v("PrefsName", PrefsName);
  v("OnTimerFinish", OnTimerFinish);
}

void DayControler::Start() { setUp(); }

void DayControler::setUp() {
  KeyValueStore& store = Prefs::Current();
  if (!store.HasKey(PrefsName)) store.SetString(PrefsName, std::to_string(Format::ToBinary(DateTime::Now())));
  temp = TimeLeft();
  if (temp <= 0) {
    StartTimer = false;
    OnTimerFinish.Invoke();
  } else {
    StartTimer = true;
  }
}

void DayControler::Update() {
  if (!StartTimer) return;
  temp = TimeLeft();
  if (temp <= 0) {
    // Cleared before the calls, so a handler that runs ResetTimer can set it again and the finish
    // is not repeated next frame.
    StartTimer = false;
    OnTimerFinish.Invoke();
  }
}

DateTime DayControler::StartMoment() const {
  const std::string text = Prefs::Current().GetString(PrefsName, "");
  long long binary = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
  // The whole text must be one number; anything else also gives this old date.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return DateTime(1922, 3, 1);
  return Format::FromBinary(binary);
}

namespace {

// Whole seconds, kept within what an int holds (the start moment of a missing key lies a century
// back).
int wholeSeconds(double seconds) {
  // The lower limit is INT_MIN + 1 because callers subtract 1 from the result.
  return static_cast<int>(std::clamp(std::floor(seconds), static_cast<double>(INT_MIN + 1), static_cast<double>(INT_MAX)));
}

}  // namespace

double DayControler::elapsedSeconds() const {
  return std::floor((DateTime::Now() - StartMoment()).TotalSeconds());
}

// Right after an eight-hour start this gives 28800 - 0 - 1 = 28799; RemaingTime keeps 28800.
int DayControler::TimeLeft() {
  RemaingTime = wholeSeconds(TotalTimeInHours * 3600.0 - elapsedSeconds());
  return RemaingTime - 1;
}

// Without the deletion setUp would keep the old start moment.
void DayControler::ResetTimer() {
  Prefs::Current().DeleteKey(PrefsName);
  setUp();
}

// Overwrites RemaingTime with the elapsed time until TimeLeft runs again.
int DayControler::GetTimeInSeconds() {
  RemaingTime = wholeSeconds(elapsedSeconds());
  return RemaingTime - 1;
}

std::string DayControler::TimeFormat(int temp) {
  return Format::Digits(temp / 3600, 2) + ":" + Format::Digits(temp % 3600 / 60, 2) + ":" +
         Format::Digits(temp % 3600 % 60, 2);
}

AISLE_REGISTER_COMPONENT(DayControler)
AISLE_SCENE_METHOD(DayControler, ResetTimer)

}  // namespace game
