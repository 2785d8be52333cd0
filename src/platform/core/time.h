#pragma once
// The clock of a world: game time (scaled), real time (unscaled), frame time and the fixed step.

#include <cstdint>

namespace platform {

struct Clock {
  double time = 0;          // game time since the world started
  double unscaledTime = 0;  // real time since the world started, as the loop stepped it
  double fixedTime = 0;     // game time of the last fixed step
  float deltaTime = 0;      // game time of the current frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long frame never adds more game time than this
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

// The current world's clock, for game code.
namespace Time {
float deltaTime();  // the fixed step inside FixedUpdate, the frame's game time elsewhere
float unscaledDeltaTime();
float fixedDeltaTime();
double time();
double unscaledTime();
double realtimeSinceStartup();
float timeScale();
void setTimeScale(float scale);
uint64_t frameCount();
}  // namespace Time

}  // namespace platform
