/*
 * Measures a wait against the clock and frame readings taken when it is made.
 */
#include "platform/outside/scripted_delay.h"

#include <utility>

namespace platform {

// The members are initialised in declaration order, so the start readings use clock, not the
// moved-from waitClock.
ScriptedWait::ScriptedWait(ScriptedDelay waitDelay, ScriptedClock waitClock)
    : delay(waitDelay),
      clock(std::move(waitClock)),
      startTime(clock.Time()),
      startFrame(clock.frames ? clock.frames() : 0) {}

bool ScriptedWait::Poll() {
  long long framesPassed;
  if (clock.frames) {
    framesPassed = clock.frames() - startFrame;
  } else {
    ++polls;
    framesPassed = polls;
  }
  return framesPassed >= delay.frames && Elapsed() >= delay.seconds;
}

double ScriptedWait::Elapsed() const { return clock.Time() - startTime; }

}  // namespace platform
