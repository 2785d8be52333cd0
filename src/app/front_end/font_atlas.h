#pragma once
// The font of the game's screens: a TrueType font baked once into an atlas of coverage bytes (the
// printable ASCII and Latin-1 glyphs at one pixel size, with a block of full coverage for plain
// shapes), and the layout of a text in it at any size: its lines, wrapped between words, and their
// widths. Sizes are pixel heights: a line is `size` pixels high.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths/math.h"

namespace app::front_end {

// One glyph at the baked size: its box from the pen on the baseline (y down), where it lies in the
// atlas (texture coordinates 0..1), and how far it moves the pen.
struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
};

// A line of a laid-out text and its width in pixels.
struct TextLine {
  std::string_view text;
  float width = 0;
};

class FontAtlas {
 public:
  // Bakes the font file at `bakedPixels`; false when the file cannot be read or holds no font.
  bool Load(const std::string& ttfPath, float bakedPixels = 48.0f);
  // The same from a font file's bytes.
  bool LoadFromMemory(std::vector<unsigned char> ttf, float bakedPixels = 48.0f);
  bool loaded() const { return !pixels_.empty(); }

  int width() const { return width_; }
  int height() const { return height_; }
  // One coverage byte per texel, rows from the top.
  const std::vector<unsigned char>& pixels() const { return pixels_; }
  // A texture coordinate inside the block of full coverage.
  platform::Vec2 solidTexel() const { return solid_; }

  float bakedPixels() const { return baked_; }
  // From the top of a line to its baseline at the baked size.
  float ascent() const { return ascent_; }
  // The glyph of a code point; one the font was not baked with is drawn as '?'.
  const Glyph& glyph(char32_t codePoint) const;

  // The text's lines at this size: broken at each newline, and where `wrap` is above 0 between
  // words so that a line fits in `wrap` pixels (a single word wider than that stays whole).
  std::vector<TextLine> Layout(std::string_view text, float size, float wrap = 0.0f) const;
  // The size of the laid-out text: its widest line by the number of lines times `size`.
  platform::Vec2 Measure(std::string_view text, float size, float wrap = 0.0f) const;
  // The width of one line at this size (newlines are not looked at).
  float LineWidth(std::string_view line, float size) const;

 private:
  std::vector<unsigned char> ttf_;
  std::vector<unsigned char> pixels_;
  std::vector<Glyph> glyphs_;  // ASCII 32..126, then Latin-1 160..255
  int width_ = 0, height_ = 0;
  float baked_ = 0, ascent_ = 0;
  platform::Vec2 solid_{0, 0};
};

// The screens' font, DejaVu Sans Bold (Debian's fonts-dejavu-core; the web build packs the same file
// at the same path), and its baking at the size the screens use.
inline const std::string& ScreenFontPath() {
  static const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return path;
}
inline bool LoadScreenFont(FontAtlas& atlas) { return atlas.Load(ScreenFontPath(), 48.0f); }

// Reads one code point of UTF-8 at `at` and moves past it; a broken sequence reads as one '?'.
char32_t NextCodePoint(std::string_view text, size_t& at);

}  // namespace app::front_end
