#pragma once
// A countdown of a few hours that keeps running while the game is closed: its start moment is kept
// in the store under PrefsName (the date-time's 64-bit binary form, in decimal), written when the
// countdown is first created and again by ResetTimer. When it runs out it runs the scene's
// OnTimerFinish calls once. A start moment in the future (the clock was set back) leaves more than
// the full length to go, until the clock catches up.

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/maths/format.h"

namespace game {

class DayControler : public platform::Component {
  AISLE_COMPONENT(DayControler)

 public:
  float TotalTimeInHours = 8;
  bool StartTimer = false;
  int temp = 0;
  std::string PrefsName;
  platform::SceneEvent OnTimerFinish;
  int RemaingTime = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Whole seconds to go, less one; 0 or less once the countdown is over.
  int TimeLeft();
  // Restarts the countdown from now at its full length.
  void ResetTimer();
  // Whole seconds since the start moment, less one.
  int GetTimeInSeconds();
  // "HH:MM:SS", the hours with as many digits as they need: 3725 gives "01:02:05".
  static std::string TimeFormat(int temp);

  // The stored start moment; 1 March 1922 when none is stored.
  platform::DateTime StartMoment() const;

 private:
  void setUp();
  double elapsedSeconds() const;
};

}  // namespace game
