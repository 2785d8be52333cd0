#pragma once
// A picture made at run time: a sky ramp built from a gradient, a camera capture. Pixels are
// colours in rows from the bottom row up; Apply marks the pixels as ready for the front end to
// upload (its revision counts the applies). Textures authored in content are named, not held here.

#include <memory>
#include <string>
#include <vector>

#include "platform/maths/color.h"

namespace platform {

class Texture2D {
 public:
  // Every pixel starts as clear (0, 0, 0, 0). A size below 1 is taken as 1.
  Texture2D(int width, int height, std::string name = "");
  static std::shared_ptr<Texture2D> Create(int width, int height, std::string name = "");

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }

  // Coordinates outside the picture are clamped to its edge.
  void SetPixel(int x, int y, Color color);
  Color GetPixel(int x, int y) const;
  // Row by row from the bottom; a list of another length than width × height is refused (logged).
  void SetPixels(const std::vector<Color>& pixels);
  const std::vector<Color>& GetPixels() const { return pixels_; }

  void Apply() { ++revision_; }
  int revision() const { return revision_; }

 private:
  size_t index(int x, int y) const;

  std::string name_;
  int width_;
  int height_;
  std::vector<Color> pixels_;
  int revision_ = 0;
};

}  // namespace platform
