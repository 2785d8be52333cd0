#pragma once
// What the screens draw over the 3D scene in one frame, as coloured triangles textured by the font
// atlas: rectangles (rounded or not, flat or in a vertical gradient), circles, pies, lines and
// texts. Shapes get a soft edge one pixel wide so that they look smooth without multisampling;
// plain shapes sample the atlas's block of full coverage. Coordinates are window pixels, origin
// top-left, y down; angles turn from +x towards +y (clockwise on the screen).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/front_end/font_atlas.h"
#include "platform/maths/color.h"
#include "platform/maths/math.h"

namespace app::front_end {

struct QuadVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

enum class Corners { All, Bottom };

class QuadBatch {
 public:
  explicit QuadBatch(const FontAtlas& font) : font_(font) {}

  void Clear() {
    vertices_.clear();
    clip_.reset();
  }
  // Shapes drawn from here on are cut to the rectangle (window pixels), until ClearClip().
  void SetClip(platform::Vec2 min, platform::Vec2 max) { clip_ = Clip{min, max}; }
  void ClearClip() { clip_.reset(); }
  // Triangles, three vertices each, in drawing order.
  const std::vector<QuadVertex>& vertices() const { return vertices_; }
  const FontAtlas& font() const { return font_; }

  void FillRect(platform::Vec2 min, platform::Vec2 max, platform::Color colour, float rounding = 0.0f,
                Corners corners = Corners::All);
  // A rectangle from `top`'s colour at its top edge to `bottom`'s at its bottom edge.
  void FillRectGradient(platform::Vec2 min, platform::Vec2 max, platform::Color top, platform::Color bottom);
  void FillCircle(platform::Vec2 centre, float radius, platform::Color colour, int segments = 0);
  // The slice of a disc from angle `start` through `sweep` (radians, either sign).
  void FillPie(platform::Vec2 centre, float radius, float start, float sweep, platform::Color colour);
  void Line(platform::Vec2 from, platform::Vec2 to, platform::Color colour, float thickness);
  // A polygon whose corners turn one way only.
  void FillConvex(const std::vector<platform::Vec2>& points, platform::Color colour);
  // The text with its top-left at `at`, laid out as FontAtlas::Layout does (lines left-aligned).
  void Text(platform::Vec2 at, float size, platform::Color colour, std::string_view text, float wrap = 0.0f);

 private:
  void vertex(platform::Vec2 p, platform::Vec2 uv, platform::Color colour);
  void solid(platform::Vec2 p, platform::Color colour) { vertex(p, font_.solidTexel(), colour); }

  struct Clip {
    platform::Vec2 min, max;
  };
  // Cuts the last triangle written to the clip rectangle.
  void clipLastTriangle();

  const FontAtlas& font_;
  std::vector<QuadVertex> vertices_;
  std::optional<Clip> clip_;
  std::vector<QuadVertex> clipped_, clipSpare_;  // kept between triangles
  std::vector<platform::Vec2> path_;  // kept between shapes
};

}  // namespace app::front_end
