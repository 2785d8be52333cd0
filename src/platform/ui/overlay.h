#pragma once
// The immediate-mode overlay: labels drawn straight onto the screen, above every canvas, by code
// that runs each frame (a frame counter, debug read-outs). What a frame draws is what the front end
// shows after that frame; the next frame starts with an empty overlay.

#include <string>
#include <utility>
#include <vector>

#include "platform/maths/color.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace platform {

struct OverlayLabel {
  Rect2D rect;  // screen pixels, origin bottom-left
  std::string text;
  int fontSize = 20;
  Color color = Color::White();
};

class OverlaySystem : public WorldSystem {
 public:
  explicit OverlaySystem(World&) {}
  void onFrameStart() override { labels_.clear(); }
  void add(OverlayLabel label) { labels_.push_back(std::move(label)); }
  const std::vector<OverlayLabel>& labels() const { return labels_; }

 private:
  std::vector<OverlayLabel> labels_;
};

namespace Overlay {
// A label for the current world's frame, top-left aligned in its rectangle.
void Label(Rect2D rect, std::string text, int fontSize, Color color);
// What the current world's latest frame drew, in drawing order.
const std::vector<OverlayLabel>& Labels();
}  // namespace Overlay

}  // namespace platform
