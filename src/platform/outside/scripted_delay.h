#pragma once
// How long a test double waits before its scripted answer arrives: a number of frames, a number of
// seconds, or both (the answer arrives once both have passed). Seconds are read from a clock the
// owner supplies and frames from a frame counter; the sim points them at its own clocks.

#include <functional>

namespace platform {

struct ScriptedDelay {
  int frames = 0;
  double seconds = 0.0;

  static ScriptedDelay Frames(int count) { return ScriptedDelay{count, 0.0}; }
  static ScriptedDelay Seconds(double duration) { return ScriptedDelay{0, duration}; }
};

// The two clocks of a test double. Without a clock the time stands at 0. Without a frame counter
// each poll of a waiting answer counts as one frame, which matches a caller that polls once per
// frame.
struct ScriptedClock {
  std::function<double()> time;
  std::function<long long()> frames;

  double Time() const { return time ? time() : 0.0; }
};

// One scripted wait, started when the answer was asked for.
class ScriptedWait {
 public:
  ScriptedWait(ScriptedDelay delay, ScriptedClock clock);

  // Counts a poll (when no frame counter is set) and tells whether the delay has passed.
  bool Poll();
  // Seconds waited so far by the clock.
  double Elapsed() const;

 private:
  ScriptedDelay delay;
  ScriptedClock clock;
  double startTime;
  long long startFrame;
  long long polls = 0;
};

}  // namespace platform
