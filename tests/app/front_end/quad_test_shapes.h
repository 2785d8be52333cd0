#pragma once
// Measures what a quad batch covers: the area and centre of its triangles of one colour, and the
// bounds of their vertices.

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/front_end/quad_batch.h"

namespace app::front_end::testing {

struct Covered {
  float area = 0;
  platform::Vec2 centre{0, 0};
  platform::Vec2 min{1e9f, 1e9f};
  platform::Vec2 max{-1e9f, -1e9f};
};

// The triangles of colour (r, g, b): what they cover, each counted by its mean opacity (so that a
// soft edge counts for half its area), and the bounds of their corners, soft edges included.
inline Covered covered(const std::vector<QuadVertex>& vertices, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const auto same = [&](const QuadVertex& v) { return v.r == r && v.g == g && v.b == b; };
  Covered c;
  platform::Vec2 weighted(0, 0);
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    const QuadVertex &p = vertices[i], &q = vertices[i + 1], &s = vertices[i + 2];
    if (!same(p) || !same(q) || !same(s)) continue;
    const float opacity = (p.a + q.a + s.a) / (3.0f * 255.0f);
    const float area = std::abs((q.x - p.x) * (s.y - p.y) - (s.x - p.x) * (q.y - p.y)) * 0.5f * opacity;
    c.area += area;
    weighted += platform::Vec2(p.x + q.x + s.x, p.y + q.y + s.y) / 3.0f * area;
    for (const QuadVertex* v : {&p, &q, &s}) {
      c.min = glm::min(c.min, platform::Vec2(v->x, v->y));
      c.max = glm::max(c.max, platform::Vec2(v->x, v->y));
    }
  }
  if (c.area > 0) c.centre = weighted / c.area;
  return c;
}

// The bounds of every vertex that samples a glyph (not the block of full coverage).
inline Covered glyphBounds(const std::vector<QuadVertex>& vertices, const FontAtlas& font) {
  Covered c;
  for (const QuadVertex& v : vertices) {
    if (v.u == font.solidTexel().x && v.v == font.solidTexel().y) continue;
    c.min = glm::min(c.min, platform::Vec2(v.x, v.y));
    c.max = glm::max(c.max, platform::Vec2(v.x, v.y));
  }
  return c;
}

}  // namespace app::front_end::testing
