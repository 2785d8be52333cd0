/*
 * Samples the frame counter and the real clock, waits, and takes the frame rate from the two
 * differences. Watch decides when to raise the alarm, and OnANRappear decides whether it ends the
 * game.
 */
#include "services/monitors/anr.h"

#include "platform/outside/device.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/maths/math.h"
#include "platform/content/scene_manager.h"
#include "platform/outside/thread_state.h"
#include "platform/core/time.h"
#include "services/analytics/analytics_manager.h"

namespace game {

AISLE_REGISTER_COMPONENT(ANR)

void ANR::Reflect(platform::FieldVisitor& v) {
  v("frequency", frequency);
  v("FPSCount", FPSCount);
  v("frameCount", frameCount);
  v("lastFrameCount", lastFrameCount);
  v("timeSpan", timeSpan);
  v("lastTime", lastTime);
}

void ANR::OnEnable() { StartSequence("Watch", Watch()); }

platform::Sequence ANR::Watch() {
  while (true) {
    lastFrameCount = static_cast<int>(platform::Time::frameCount());
    lastTime = static_cast<float>(platform::Time::realtimeSinceStartup());
    co_await platform::WaitForSecondsRealtime{frequency};

    timeSpan = static_cast<float>(platform::Time::realtimeSinceStartup()) - lastTime;
    frameCount = static_cast<int>(platform::Time::frameCount()) - lastFrameCount;
    // Six frames in 0.1 s give 60; one frame in 2.5 s gives 0.4, which rounds to 0 and raises the
    // alarm below.
    FPSCount = platform::math::RoundToInt(frameCount / timeSpan);
    if (FPSCount <= 0) OnANRappear();
    // Catches a stopped thread whose frame rate still rounds to 1 or more.
    if (platform::CurrentThreadStopped()) OnANRappear();
  }
}

void ANR::OnANRappear() {
  // Tested here again because the low-rate call comes without having asked about the thread.
  if (!platform::CurrentThreadStopped()) return;
  platform::Log::Error("ANR Generated");
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras,
                                    {"ANR appear_" + platform::SceneManager::Instance().activeName()});
  platform::Devices::Current().ShowToast("Game quit due to prevent ANR");
  platform::Devices::Current().Quit();
}

}  // namespace game
