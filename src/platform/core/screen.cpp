/*
 * Keeps one screen size for the whole program; setSize raises a width or height below 1 to 1.
 */
#include "platform/core/screen.h"

#include <algorithm>

namespace platform::Screen {
namespace {
int screenWidth = 1080;
int screenHeight = 1920;
}  // namespace

int width() { return screenWidth; }
int height() { return screenHeight; }

void setSize(int w, int h) {
  screenWidth = std::max(1, w);
  screenHeight = std::max(1, h);
}

}  // namespace platform::Screen
