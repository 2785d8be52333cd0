/*
 * Turns shapes and texts into one list of textured, coloured triangles, kept in drawing order.
 * Rectangles, circles and lines become a convex outline that FillConvex fills and surrounds with a
 * fading strip; gradients, pies and texts write their triangles themselves. All of it ends in
 * vertex(), which cuts each finished triangle while a clip is set, so a shape must write the three
 * corners of a triangle in a row. The scratch vectors are refilled before each use and carry
 * nothing from one shape to the next.
 */
#include "app/front_end/quad_batch.h"

#include <algorithm>
#include <cmath>

namespace app::front_end {

using platform::Color;
using platform::Vec2;

namespace {

constexpr float kEdge = 1.0f;  // the width of the soft edge, in pixels

// Clamped before scaling, so a colour above 1 cannot wrap round in eight bits; the added half
// rounds to nearest, so 0.5 gives 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Only the alpha drops to 0: with the colour kept, a soft edge fades out without darkening on the
// way.
Color transparent(Color c) { return Color(c.r, c.g, c.b, 0.0f); }

// Points of an arc from angle a0 to a1 (both included).
void arc(std::vector<Vec2>& path, Vec2 centre, float radius, float a0, float a1, int segments) {
  for (int i = 0; i <= segments; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
    path.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
  }
}

int segmentsFor(float radius, float sweep) {
  return std::clamp(static_cast<int>(std::ceil(radius * std::abs(sweep) / 4.0f)), 3, 64);
}

}  // namespace

void QuadBatch::vertex(Vec2 p, Vec2 uv, Color colour) {
  vertices_.push_back({p.x, p.y, uv.x, uv.y, byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)});
  // The count is a multiple of three only when a triangle is complete. Clipping puts back whole
  // triangles or none, so the count still holds for the next one.
  if (clip_ && vertices_.size() % 3 == 0) clipLastTriangle();
}

void QuadBatch::clipLastTriangle() {
  // The triangle is cut by each of the rectangle's four edges in turn; what is left is convex and
  // goes back as a fan. Every attribute is interpolated along the cut edges.
  clipped_.assign(vertices_.end() - 3, vertices_.end());
  vertices_.resize(vertices_.size() - 3);
  auto lerp = [](const QuadVertex& a, const QuadVertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [&](std::uint8_t x, std::uint8_t y) {
      return static_cast<std::uint8_t>(std::lround(mix(static_cast<float>(x), static_cast<float>(y))));
    };
    return QuadVertex{mix(a.x, b.x), mix(a.y, b.y), mix(a.u, b.u), mix(a.v, b.v),
                      mixByte(a.r, b.r), mixByte(a.g, b.g), mixByte(a.b, b.b), mixByte(a.a, b.a)};
  };
  // Signed distance inside each edge: x - min.x, max.x - x, y - min.y, max.y - y.
  const Clip c = *clip_;
  // Each pass reads clipped_ and writes what is left to clipSpare_, then swaps them; a triangle
  // with nothing left ends the loop early.
  for (int edge = 0; edge < 4 && !clipped_.empty(); ++edge) {
    auto inside = [&](const QuadVertex& v) {
      switch (edge) {
        case 0: return v.x - c.min.x;
        case 1: return c.max.x - v.x;
        case 2: return v.y - c.min.y;
        default: return c.max.y - v.y;
      }
    };
    clipSpare_.clear();
    for (size_t i = 0; i < clipped_.size(); ++i) {
      const QuadVertex& a = clipped_[i];
      const QuadVertex& b = clipped_[(i + 1) % clipped_.size()];
      const float da = inside(a), db = inside(b);
      if (da >= 0) clipSpare_.push_back(a);
      // The side meets the border where the distance is 0: with da 3 and db -1 that is t = 0.75.
      // The signs differ here, so the divisor cannot be 0.
      if ((da >= 0) != (db >= 0)) clipSpare_.push_back(lerp(a, b, da / (da - db)));
    }
    clipped_.swap(clipSpare_);
  }
  for (size_t i = 1; i + 1 < clipped_.size(); ++i) {
    vertices_.push_back(clipped_[0]);
    vertices_.push_back(clipped_[i]);
    vertices_.push_back(clipped_[i + 1]);
  }
}

void QuadBatch::FillConvex(const std::vector<Vec2>& points, Color colour) {
  const size_t n = points.size();
  if (n < 3 || colour.a <= 0.0f) return;
  // Adds up to twice the signed area, positive when the corners run clockwise on the screen. The
  // sign lets the normals point outward for either direction; corners all on one line leave no
  // area and draw nothing.
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::abs(area) < 1e-6f) return;
  const float outward = area > 0 ? 1.0f : -1.0f;
  // Each edge's outward normal, then each corner's: the mean of its two edges', lengthened so that
  // the soft edge keeps its width along both.
  std::vector<Vec2> edgeNormals(n), inner(n), outer(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 d = points[(i + 1) % n] - points[i];
    const float length = glm::length(d);
    // Two equal neighbouring points get a zero normal instead of a division by zero.
    d = length > 0 ? d / length : Vec2(0, 0);
    edgeNormals[i] = Vec2(d.y, -d.x) * outward;
  }
  for (size_t i = 0; i < n; ++i) {
    Vec2 m = (edgeNormals[(i + n - 1) % n] + edgeNormals[i]) * 0.5f;
    const float d2 = glm::dot(m, m);
    // Dividing by the squared length makes the offset reach the full distance from both edges: at
    // a right angle the mean is (0.5, -0.5), its squared length 0.5 and the result (1, -1). The
    // cap of 100 keeps a very sharp corner from shooting far out.
    if (d2 > 1e-6f) m *= std::min(1.0f / d2, 100.0f);
    inner[i] = points[i] - m * (kEdge * 0.5f);
    outer[i] = points[i] + m * (kEdge * 0.5f);
  }
  // The solid fan stops half a pixel inside the outline and the strip after it fades to clear half
  // a pixel outside, so the shape keeps its apparent size.
  for (size_t i = 1; i + 1 < n; ++i) {
    solid(inner[0], colour);
    solid(inner[i], colour);
    solid(inner[i + 1], colour);
  }
  const Color clear = transparent(colour);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    solid(inner[i], colour);
    solid(inner[j], colour);
    solid(outer[j], clear);
    solid(inner[i], colour);
    solid(outer[j], clear);
    solid(outer[i], clear);
  }
}

void QuadBatch::FillRect(Vec2 min, Vec2 max, Color colour, float rounding, Corners corners) {
  if (max.x <= min.x || max.y <= min.y) return;
  // Half of the shorter side bounds the radius, so that opposite arcs cannot cross: a 100 by 20
  // rectangle asked for 30 gets 10.
  const float r = std::min({rounding, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
  path_.clear();
  constexpr float kPi = platform::math::kPi;
  // A radius of half a pixel or less is drawn as a square corner. Round or square, the corners are
  // added clockwise from the top left, since FillConvex needs them in order.
  const bool top = r > 0.5f && corners == Corners::All, bottom = r > 0.5f;
  const int segments = segmentsFor(r, kPi * 0.5f);
  if (top) {
    arc(path_, Vec2(min.x + r, min.y + r), r, kPi, kPi * 1.5f, segments);
    arc(path_, Vec2(max.x - r, min.y + r), r, kPi * 1.5f, kPi * 2.0f, segments);
  } else {
    path_.push_back(min);
    path_.push_back(Vec2(max.x, min.y));
  }
  if (bottom) {
    arc(path_, Vec2(max.x - r, max.y - r), r, 0.0f, kPi * 0.5f, segments);
    arc(path_, Vec2(min.x + r, max.y - r), r, kPi * 0.5f, kPi, segments);
  } else {
    path_.push_back(max);
    path_.push_back(Vec2(min.x, max.y));
  }
  FillConvex(path_, colour);
}

// Two triangles whose colours are interpolated between the corners; unlike FillRect, this adds no
// soft edge.
void QuadBatch::FillRectGradient(Vec2 min, Vec2 max, Color top, Color bottom) {
  const Vec2 corners[4] = {min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)};
  const Color colours[4] = {top, top, bottom, bottom};
  for (int i : {0, 1, 2, 0, 2, 3}) solid(corners[i], colours[i]);
}

void QuadBatch::FillCircle(Vec2 centre, float radius, Color colour, int segments) {
  if (radius <= 0) return;
  constexpr float kPi = platform::math::kPi;
  if (segments <= 0) segments = segmentsFor(radius, 2.0f * kPi);
  path_.clear();
  // The arc stops one step short of the full turn because FillConvex joins the last point to the
  // first: 8 segments give 8 points, from 0 to 315 degrees.
  arc(path_, centre, radius, 0.0f, 2.0f * kPi * static_cast<float>(segments - 1) / static_cast<float>(segments),
      segments - 1);
  FillConvex(path_, colour);
}

void QuadBatch::FillPie(Vec2 centre, float radius, float start, float sweep, Color colour) {
  if (radius <= 0 || std::abs(sweep) < 1e-4f || colour.a <= 0.0f) return;
  constexpr float kPi = platform::math::kPi;
  // More than a full turn would lay the slice over itself.
  sweep = std::clamp(sweep, -2.0f * kPi, 2.0f * kPi);
  // A fan from the centre (a slice over half the disc is not convex, but every part of it is seen
  // from the centre), with the soft edge along the rim only.
  path_.clear();
  const float inner = std::max(radius - kEdge * 0.5f, 0.0f);
  arc(path_, centre, inner, start, start + sweep, segmentsFor(radius, sweep));
  const Color clear = transparent(colour);
  // Carries a rim point straight out from the centre to the far side of the soft edge: at radius
  // 10 the inner rim lies at 9.5, and the ratio 10.5 / 9.5 takes it to 10.5. An inner radius of 0
  // must not be divided by.
  const float outward = inner > 0 ? (radius + kEdge * 0.5f) / inner : 0.0f;
  for (size_t i = 0; i + 1 < path_.size(); ++i) {
    const Vec2 a = path_[i], b = path_[i + 1];
    const Vec2 aOut = centre + (a - centre) * outward;
    const Vec2 bOut = centre + (b - centre) * outward;
    solid(centre, colour);
    solid(a, colour);
    solid(b, colour);
    solid(a, colour);
    solid(b, colour);
    solid(bOut, clear);
    solid(a, colour);
    solid(bOut, clear);
    solid(aOut, clear);
  }
}

void QuadBatch::Line(Vec2 from, Vec2 to, Color colour, float thickness) {
  Vec2 d = to - from;
  const float length = glm::length(d);
  if (length <= 0) return;
  // At right angles to the line, half the thickness long: a thickness of 4 reaches 2 pixels to
  // each side.
  const Vec2 side = Vec2(-d.y, d.x) / length * (thickness * 0.5f);
  path_.assign({from + side, to + side, to - side, from - side});
  FillConvex(path_, colour);
}

void QuadBatch::Text(Vec2 at, float size, Color colour, std::string_view text, float wrap) {
  if (!font_.loaded() || colour.a <= 0.0f || size <= 0.0f) return;
  // Glyph boxes and advances are in baked pixels: with a baked size of 48, a text of size 24 is
  // scaled by 0.5.
  const float scale = size / font_.bakedPixels();
  float lineTop = at.y;
  for (const TextLine& line : font_.Layout(text, size, wrap)) {
    float pen = at.x;
    const float baseline = lineTop + font_.ascent() * scale;
    // NextCodePoint moves i past the bytes it reads, so the loop has no step of its own.
    for (size_t i = 0; i < line.text.size();) {
      const Glyph& g = font_.glyph(NextCodePoint(line.text, i));
      // A glyph with an empty box writes no triangles but still moves the pen.
      if (g.x1 > g.x0) {
        const Vec2 p0(pen + g.x0 * scale, baseline + g.y0 * scale), p1(pen + g.x1 * scale, baseline + g.y1 * scale);
        const Vec2 corners[4] = {p0, Vec2(p1.x, p0.y), p1, Vec2(p0.x, p1.y)};
        const Vec2 uvs[4] = {Vec2(g.u0, g.v0), Vec2(g.u1, g.v0), Vec2(g.u1, g.v1), Vec2(g.u0, g.v1)};
        for (int k : {0, 1, 2, 0, 2, 3}) vertex(corners[k], uvs[k], colour);
      }
      pen += g.advance * scale;
    }
    lineTop += size;
  }
}

}  // namespace app::front_end
