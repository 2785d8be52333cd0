#include "services/fps_counter.h"

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/time.h"

namespace game {

AISLE_REGISTER_COMPONENT(FPSCounter)

namespace {

// Each frame moves the smoothed frame time this far towards the frame's own time.
constexpr float kSmoothing = 0.1f;

}  // namespace

void FPSCounter::Reflect(platform::FieldVisitor& v) { v("TextColor", TextColor); }

void FPSCounter::Update() {
  // Real frame time: a paused game (time scale 0) still counts its frames.
  const float frame = platform::Time::unscaledDeltaTime();
  smoothed_ = smoothed_ > 0.0f ? smoothed_ + (frame - smoothed_) * kSmoothing : frame;
  if (smoothed_ <= 0.0f) return;
  text_ = "FPS: " + std::to_string(platform::math::RoundToInt(1.0f / smoothed_));
  // TODO: hand Text() to the immediate-mode overlay as a 100 x 100 label at the top-left, font size 40, in TextColor.
}

void FPSCounter::StartCo() {
  platform::Log::Info("start");
  // TODO: Delay = GameManager::Instance()->Delay(callback logging "done" and clearing Delay, 5 s).
}

void FPSCounter::StopCo() {
  if (!Delay) {
    platform::Log::Info("not found");
    return;
  }
  // TODO: stop Delay through the GameManager that runs it.
  platform::Log::Info("force stop");
  Delay = {};
}

}  // namespace game
