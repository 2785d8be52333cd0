#pragma once
// ANR: the stall watchdog. While enabled, every `frequency` seconds of real time it measures the
// frame rate over the window that just passed (FPSCount) and calls OnANRappear() when that rate
// rounds to nothing (a frame longer than two seconds), or when the thread it runs on reports itself
// stopped.
//
// The checks run on the main thread as a sequence, so a window only ends when a frame runs, and the
// thread asked about is the one running the check. OnANRappear() ends the game only for a thread
// the system reports stopped: a long frame (a slow scene load) is measured, never punished.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace game {

class ANR : public platform::Component {
  AISLE_COMPONENT(ANR)

 public:
  float frequency = 0.1f;  // seconds of real time per window
  int FPSCount = 0;        // frames per second over the last window, rounded
  int frameCount = 0;      // frames in the last window
  int lastFrameCount = 0;  // the frame counter when the window began
  float timeSpan = 0.0f;   // real seconds the last window lasted
  float lastTime = 0.0f;   // real time when the window began

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  // When the current thread reports the stopped state: logs "ANR Generated", sends the custom
  // event "ANR appear_<scene>", shows the toast "Game quit due to prevent ANR" and quits.
  void OnANRappear();

 private:
  platform::Sequence Watch();
};

}  // namespace game
