#pragma once
// The timed gift's countdown: it starts when the key PrefsName is first missing (the start time is
// kept there as general date-time text, so it runs on while the game is closed), shows the time
// left on every TimerText about once a second, and when it reaches zero shows "Ready", sets the
// shared GiftTimeComplete and raises OnTimerFinish. A countdown already over when it is created
// does the same at once (showing "00:00:00").

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_event.h"

namespace platform {
class Text;
}

namespace game {

// "{0:D2}:{1:D2}:{2:D2}"-style text: each {i} or {i:Dn} stands for values[i], zero-padded to n
// digits; anything else is copied.
std::string FormatClock(const std::string& pattern, const std::vector<long long>& values);

class TimerControl1 : public platform::Component {
  AISLE_COMPONENT(TimerControl1)

 public:
  // True once the countdown is over and the gift may be opened; one value for every countdown of
  // the world.
  static bool& GiftTimeComplete();

  int TotalTimeInHours = 8;
  std::string PrefsName = "DailyRewardUnlock";
  bool StartTimer = false;
  std::vector<platform::Ref<platform::Text>> TimerText;
  platform::SceneEvent OnTimerFinish;
  float TimeLeft = 0;
  int lastTime = 0;
  std::string timeOutput;
  std::string timeFormatString = "{0:D2}:{1:D2}:{2:D2}";

  void Reflect(platform::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;

  void ResetTimer();
  // Seconds to go: 0 once TotalTimeInHours have passed since the stored start time (or when the
  // stored text does not read as a date-time).
  float RemainingTimeToUnlock() const;
  // Writes `temp` seconds as hours (0 to 23), minutes and seconds in timeFormatString.
  void TimeFormation(float temp, std::string& output) const;

 private:
  void setUp();
  void finish(const std::string& shown);
  void show(const std::string& text);
};

}  // namespace game
