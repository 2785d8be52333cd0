/*
 * Bakes a font's printable ASCII and Latin-1 glyphs into one coverage atlas, and measures and
 * wraps UTF-8 text with their metrics. Loading fills the glyph table and the pixels together;
 * after that, text is decoded one code point at a time, mapped to a glyph slot, and its advances
 * are added up. Metrics are kept at the baked pixel size and scaled to the requested size when
 * text is measured.
 */
#include "app/front_end/font_atlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace app::front_end {

namespace {

constexpr int kFirstAscii = 32, kAsciiCount = 95;      // ' ' .. '~'
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;   // no-break space .. 'ÿ'
constexpr int kSolidRows = 8;  // the top rows of the atlas: the block of full coverage, then the glyphs
constexpr int kPadding = 4;    // between glyphs, so that the smaller mipmaps keep them apart

// Slots follow the order in which the two ranges are packed: ASCII takes 0 to 94 and Latin-1 takes
// 95 to 190, so U+00E9 (233) lands in 95 + 233 - 160 = 168. Anything else shares the slot of '?'.
int glyphIndex(char32_t c) {
  if (c >= kFirstAscii && c < kFirstAscii + kAsciiCount) return static_cast<int>(c) - kFirstAscii;
  if (c >= kFirstLatin1 && c < kFirstLatin1 + kLatin1Count) return kAsciiCount + static_cast<int>(c) - kFirstLatin1;
  return '?' - kFirstAscii;
}

}  // namespace

// Needs `at` to be inside the text. It moves forward by at least one byte even on malformed input,
// so a loop over the text ends.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return '?';
  }
  // The shift leaves just the payload bits of the lead byte. For C3 A9 the mask is 0x1f, giving 3,
  // and the next byte makes it 3 * 64 + 0x29 = 0xE9.
  char32_t c = length == 1 ? lead : lead & (0x7f >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) {
      ++at;
      return '?';
    }
    c = (c << 6) | (byte(at + i) & 0x3f);
  }
  at += length;
  return c;
}

bool FontAtlas::Load(const std::string& ttfPath, float bakedPixels) {
  std::ifstream in(ttfPath, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return LoadFromMemory(std::move(bytes), bakedPixels);
}

// The members are replaced only once every glyph has been packed, so a failed load leaves the
// earlier font in place.
bool FontAtlas::LoadFromMemory(std::vector<unsigned char> ttf, float bakedPixels) {
  // The reader trusts the font's tables: only a file that starts as a font is given to it.
  stbtt_fontinfo info;
  if (ttf.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || stbtt_InitFont(&info, ttf.data(), offset) == 0) return false;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakedPixels);

  std::vector<stbtt_packedchar> packed(kAsciiCount + kLatin1Count);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = bakedPixels;
  ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
  ranges[0].num_chars = kAsciiCount;
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = bakedPixels;
  ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
  ranges[1].num_chars = kLatin1Count;
  ranges[1].chardata_for_range = packed.data() + kAsciiCount;

  // An atlas 1024 texels wide, as high as the glyphs need.
  const int width = 1024;
  // Each height starts again with blank pixels and a new packer, doubling until both ranges fit;
  // if 4096 rows are still too few, the load fails.
  for (int height = 256; height <= 4096; height *= 2) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, 0);
    stbtt_pack_context context;
    // The packer is handed the area below the top rows, so the glyph positions it reports do not
    // count them.
    if (stbtt_PackBegin(&context, pixels.data() + static_cast<size_t>(kSolidRows) * width, width,
                        height - kSolidRows, width, kPadding, nullptr) == 0) {
      return false;
    }
    const int fitted = stbtt_PackFontRanges(&context, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&context);
    if (fitted == 0) continue;

    // Fills a 6 by 6 block and leaves two blank rows between it and the glyph area.
    for (int y = 0; y < kSolidRows - 2; ++y) std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, kSolidRows - 2, 255);
    glyphs_.clear();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (const stbtt_packedchar& p : packed) {
      Glyph g;
      g.x0 = p.xoff;
      g.y0 = p.yoff;
      g.x1 = p.xoff2;
      g.y1 = p.yoff2;
      g.u0 = p.x0 / w;
      // Adds back the rows hidden from the packer; without this every glyph would be sampled 8
      // texels too high.
      g.v0 = (p.y0 + kSolidRows) / h;
      g.u1 = p.x1 / w;
      g.v1 = (p.y1 + kSolidRows) / h;
      g.advance = p.xadvance;
      glyphs_.push_back(g);
    }
    ttf_ = std::move(ttf);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    baked_ = bakedPixels;
    ascent_ = static_cast<float>(ascent) * scale;
    // The middle of the filled block, texel position (3, 3), so that filtering between
    // neighbouring texels still reads full coverage.
    solid_ = platform::Vec2((kSolidRows - 2) * 0.5f / w, (kSolidRows - 2) * 0.5f / h);
    return true;
  }
  return false;
}

// The slot is always within the table of a loaded font, but before a load the table has no entries
// to index.
const Glyph& FontAtlas::glyph(char32_t codePoint) const { return glyphs_[static_cast<size_t>(glyphIndex(codePoint))]; }

float FontAtlas::LineWidth(std::string_view line, float size) const {
  if (!loaded()) return 0.0f;
  float advance = 0;
  for (size_t at = 0; at < line.size();) advance += glyph(NextCodePoint(line, at)).advance;
  // Advances are in baked pixels: a sum of 48 from a font baked at 40 is 24 wide at size 20.
  return advance * size / baked_;
}

// Each newline ends a paragraph, and each paragraph yields at least one line, so empty text gives
// one empty line and a trailing newline adds another. A wrap of zero or less turns wrapping off.
std::vector<TextLine> FontAtlas::Layout(std::string_view text, float size, float wrap) const {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (true) {
    const size_t newline = text.find('\n', start);
    const std::string_view paragraph = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
    if (wrap <= 0.0f) {
      lines.push_back({paragraph, LineWidth(paragraph, size)});
    } else {
      // Words are added to the line while it fits; the spaces where a line breaks belong to neither line.
      size_t lineStart = 0, lineEnd = 0;
      bool lineHasWord = false;
      size_t at = 0;
      while (true) {
        const size_t wordStart = paragraph.find_first_not_of(' ', at);
        if (wordStart == std::string_view::npos) break;
        size_t wordEnd = paragraph.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
        if (!lineHasWord) {
          lineStart = wordStart;
        } else if (LineWidth(paragraph.substr(lineStart, wordEnd - lineStart), size) > wrap) {
          // With characters 10 wide and a wrap of 50, "aa bb cc" keeps "aa bb" at exactly 50, then
          // breaks before "cc", which would make 80. A single word wider than the wrap is not
          // split and overruns it.
          const std::string_view line = paragraph.substr(lineStart, lineEnd - lineStart);
          lines.push_back({line, LineWidth(line, size)});
          lineStart = wordStart;
        }
        lineEnd = wordEnd;
        lineHasWord = true;
        at = wordEnd;
      }
      // The last line is still pending when the words run out. A paragraph of nothing but spaces
      // arrives here with both ends at 0 and gives an empty line.
      const std::string_view line = paragraph.substr(lineStart, lineEnd - lineStart);
      lines.push_back({line, LineWidth(line, size)});
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

platform::Vec2 FontAtlas::Measure(std::string_view text, float size, float wrap) const {
  float widest = 0;
  const std::vector<TextLine> lines = Layout(text, size, wrap);
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  return platform::Vec2(widest, size * static_cast<float>(lines.size()));
}

}  // namespace app::front_end
