#pragma once
// Paints what lies over the 3D scene into a frame's quad batch: world labels turned to the
// camera, particle bursts, the animator state over each character (a debug aid, off unless asked
// for), the screens of the UI model at
// their rectangles (images with their colour and fill, texts, buttons), the overlay labels and the
// latest toast fading out. Screen points of the game (origin bottom-left) map to window pixels
// (origin top-left) of a window the size of the game's screen.

#include <map>
#include <optional>
#include <string>

#include "platform/maths/math.h"

namespace platform {
class AdNetworkSdk;
class World;
class ParticleSystem;
}  // namespace platform

namespace app::front_end {

class QuadBatch;

struct Toast {
  std::string text;
  double shownAt = -1;  // real seconds
};

// A full-screen ad as the network shows it: what it is, seconds until it closes by itself (negative:
// only the close button closes it).
struct AdOverlay {
  std::string network;
  std::string format;
  std::string placement;
  double secondsLeft = -1;
};

// The full-screen ad one of the two networks shows now, and what its overlay says.
struct ShownAd {
  platform::AdNetworkSdk* network = nullptr;
  AdOverlay overlay;
};
std::optional<ShownAd> ShownFullScreenAd();

// The close button of a full-screen ad, in window pixels (origin top-left).
struct WindowRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};
WindowRect AdCloseButton(int width, int height);

class ScreenPainter {
 public:
  // `now` is real time in seconds.
  void Paint(QuadBatch& out, platform::World& world, int width, int height, platform::Vec2 shakePixels,
             const Toast& toast, double now);
  // Whether the animator state is written over each character.
  void ShowAnimatorStates(bool shown) { animatorStates_ = shown; }
  bool animatorStates() const { return animatorStates_; }
  // Over everything, while a network shows a full-screen ad.
  void PaintAd(QuadBatch& out, const AdOverlay& ad, int width, int height);

 private:
  void paintWorldLabels(QuadBatch& out, platform::World& world, int height, platform::Vec2 offset);
  void paintParticles(QuadBatch& out, platform::World& world, int height, platform::Vec2 offset);
  void paintAnimatorStates(QuadBatch& out, platform::World& world, int height, platform::Vec2 offset);
  void paintScreens(QuadBatch& out, platform::World& world, int height, platform::Vec2 offset);
  void paintToast(QuadBatch& out, const Toast& toast, int width, int height, double now);

  bool animatorStates_ = false;
  struct Burst {
    int playCount = -1;
    double startedAt = 0;  // game time
  };
  std::map<const platform::ParticleSystem*, Burst> bursts_;
};

}  // namespace app::front_end
