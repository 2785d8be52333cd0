#pragma once
// FPSCounter: the on-screen frame counter, "FPS: " and the frame rate over the smoothed real frame
// time, in TextColor at the top-left corner. It also offers a 5 s test timer (StartCo / StopCo)
// for checking timed callbacks on a device.

#include <string>

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace game {

class FPSCounter : public platform::Component {
  AISLE_COMPONENT(FPSCounter)

 public:
  platform::Color TextColor = platform::Color::White();
  platform::SequenceHandle Delay;  // the running test timer, or empty

  void Reflect(platform::FieldVisitor& v) override;
  void Update() override;

  // The label of this frame, "FPS: 60"; empty before the first frame.
  const std::string& Text() const { return text_; }
  // Real seconds per frame, smoothed over recent frames.
  float SmoothedFrameTime() const { return smoothed_; }

  void StartCo();
  void StopCo();

 private:
  float smoothed_ = 0.0f;
  std::string text_;
};

}  // namespace game
