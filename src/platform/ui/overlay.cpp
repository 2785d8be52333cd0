/*
 * Hands labels to the current world's OverlaySystem and reads them back, so each world has its own
 * list.
 */
#include "platform/ui/overlay.h"

#include <utility>

namespace platform::Overlay {

void Label(Rect2D rect, std::string text, int fontSize, Color color) {
  World::Current().system<OverlaySystem>().add(OverlayLabel{rect, std::move(text), fontSize, color});
}

const std::vector<OverlayLabel>& Labels() { return World::Current().system<OverlaySystem>().labels(); }

}  // namespace platform::Overlay
