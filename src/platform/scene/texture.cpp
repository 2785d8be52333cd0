/*
 * Stores a picture as one flat list of colours, row after row. The list's length is fixed by the
 * constructor, and index() relies on it to turn any coordinates into a valid place.
 */
#include "platform/scene/texture.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

Texture2D::Texture2D(int width, int height, std::string name)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color::Clear()) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::string name) {
  return std::make_shared<Texture2D>(width, height, std::move(name));
}

size_t Texture2D::index(int x, int y) const {
  // In a 4 x 3 picture, (5, 1) becomes (3, 1) and gives 1 * 4 + 3 = 7.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

void Texture2D::SetPixel(int x, int y, Color color) { pixels_[index(x, y)] = color; }

Color Texture2D::GetPixel(int x, int y) const { return pixels_[index(x, y)]; }

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
  // A list of another length would break the link between size and pixels that index() needs, so
  // the old pixels stay.
  if (pixels.size() != pixels_.size()) {
    Log::Error("texture '" + name_ + "': " + std::to_string(pixels.size()) + " pixels given for a picture of " +
               std::to_string(width_) + " x " + std::to_string(height_));
    return;
  }
  pixels_ = pixels;
}

}  // namespace platform
