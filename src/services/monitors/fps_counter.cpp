#include "services/monitors/fps_counter.h"

#include "game_flow/game_manager.h"
#include "platform/core/fields.h"
#include "platform/ui/overlay.h"
#include "platform/core/screen.h"
#include "platform/core/log.h"
#include "platform/maths/math.h"
#include "platform/core/time.h"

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
  platform::Overlay::Label({0, static_cast<float>(platform::Screen::height()) - 100, 100, 100}, text_, 40, TextColor);
}

void FPSCounter::StartCo() {
  platform::Log::Info("start");
  Delay = StartSequence(GameManager::Delay(
      [this] {
        platform::Log::Info("done");
        Delay = {};
      },
      5));
}

void FPSCounter::StopCo() {
  if (!Delay) {
    platform::Log::Info("not found");
    return;
  }
  StopSequence(Delay);
  platform::Log::Info("force stop");
  Delay = {};
}

}  // namespace game
