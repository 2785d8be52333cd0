// The screens' font: baked once, its texts laid out in lines that break between words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/front_end/font_atlas.h"

namespace app::front_end {
namespace {

// Bakes the font once for the whole suite and shares it through a static pointer, so a test that
// changed it would change it for the tests after it.
struct ScreenFont : ::testing::Test {
  static void SetUpTestSuite() {
    font = new FontAtlas;
    ASSERT_TRUE(LoadScreenFont(*font)) << ScreenFontPath() << " is missing: scripts/install-deps.sh installs it";
  }
  static void TearDownTestSuite() { delete font; }
  static FontAtlas* font;
};
FontAtlas* ScreenFont::font = nullptr;

TEST_F(ScreenFont, BakesItsGlyphsBesideABlockOfFullCoverage) {
  // Turns a 0 to 1 texture coordinate into a texel by cutting off the fraction. A coordinate of
  // exactly 1 would land one past the last column or row, so callers must stay below it.
  const auto coverage = [&](float u, float v) {
    const int x = static_cast<int>(u * static_cast<float>(font->width()));
    const int y = static_cast<int>(v * static_cast<float>(font->height()));
    return font->pixels()[static_cast<size_t>(y) * font->width() + x];
  };
  EXPECT_EQ(coverage(font->solidTexel().x, font->solidTexel().y), 255);
  // A glyph's box holds both ink and background, and lies inside the atlas, away from the block.
  const Glyph& o = font->glyph('O');
  int ink = 0, empty = 0;
  // Half-texel steps along the glyph's middle row, so no texel is skipped. That row of an O
  // crosses its two strokes and the hollow between them.
  for (float u = o.u0; u < o.u1; u += 0.5f / static_cast<float>(font->width())) {
    const float v = (o.v0 + o.v1) * 0.5f;
    (coverage(u, v) > 128 ? ink : empty) += 1;
  }
  EXPECT_GT(ink, 0);
  EXPECT_GT(empty, 0);
  EXPECT_GT(o.v0, font->solidTexel().y * 2.0f);
  EXPECT_LE(o.u1, 1.0f);
  EXPECT_LE(o.v1, 1.0f);
  // Glyphs sit on the baseline: a capital rises above it by most of the ascent.
  EXPECT_LT(o.y0, -0.5f * font->ascent());
  // y grows downwards from the baseline at 0, so the glyph's bottom may stop above it by less than
  // a tenth of the baked size.
  EXPECT_GT(o.y1, -0.1f * font->bakedPixels());
}

TEST_F(ScreenFont, WidthsFollowTheGlyphsAndGrowWithTheSize) {
  EXPECT_GT(font->LineWidth("WWW", 40), font->LineWidth("iii", 40));
  EXPECT_NEAR(font->LineWidth("Restart", 80), 2.0f * font->LineWidth("Restart", 40), 0.01f);
  EXPECT_FLOAT_EQ(font->LineWidth("", 40), 0.0f);
  // A code point outside the baked ones is drawn, and measured, as '?'.
  EXPECT_FLOAT_EQ(font->LineWidth("\u4e2d", 40), font->LineWidth("?", 40));
  EXPECT_FLOAT_EQ(font->LineWidth("\xc3\xa9", 40), font->LineWidth("\xc3\xa8", 40));  // é, è
  // The two accented letters would also measure alike if both fell back to '?'; this rules that
  // out.
  EXPECT_NE(font->LineWidth("\xc3\xa9", 40), font->LineWidth("?", 40));
}

TEST_F(ScreenFont, TextsBreakAtNewlinesAndBetweenWordsToFitTheirWrap) {
  const float size = 40;
  // Wraps are measured from the loaded font instead of being fixed numbers. The extra 1 added
  // below keeps rounding from pushing the phrase over its own width.
  const float word = font->LineWidth("Kiss Anyway", size);
  struct Case {
    const char* what;
    std::string text;
    float wrap;
    std::vector<std::string> lines;
  };
  // A wrap of 0 means no limit. With room for "Kiss Anyway" and 1 more, " then" no longer fits and
  // starts the second line. A wrap of 10 is narrower than the words tried with it, and they are
  // kept whole instead of being split.
  const Case cases[] = {
      {"no wrap keeps one line", "Kiss Anyway then Retry", 0, {"Kiss Anyway then Retry"}},
      {"a newline always breaks", "Level\nComplete", 0, {"Level", "Complete"}},
      {"a wrap that holds it all", "Kiss Anyway", word + 1, {"Kiss Anyway"}},
      {"breaks between words", "Kiss Anyway then Retry", word + 1, {"Kiss Anyway", "then Retry"}},
      {"the spaces at a break belong to neither line", "Kiss Anyway   Retry", word + 1, {"Kiss Anyway", "Retry"}},
      {"a word wider than the wrap stays whole", "Congratulations", 10, {"Congratulations"}},
      {"each over-wide word on its own line", "Poor Internet", 10, {"Poor", "Internet"}},
      {"a wrapped paragraph after a newline", "Oh\nKiss Anyway Retry", word + 1, {"Oh", "Kiss Anyway", "Retry"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    for (const TextLine& line : font->Layout(c.text, size, c.wrap)) {
      lines.emplace_back(line.text);
      EXPECT_FLOAT_EQ(line.width, font->LineWidth(line.text, size));
    }
    EXPECT_EQ(lines, c.lines);
    const platform::Vec2 measured = font->Measure(c.text, size, c.wrap);
    // Height is the line count times the size: three lines at 40 measure 120.
    EXPECT_FLOAT_EQ(measured.y, size * static_cast<float>(c.lines.size()));
  }
}

TEST(FontAtlas, AFileThatIsNoFontIsRefused) {
  FontAtlas font;
  EXPECT_FALSE(font.Load("/nonexistent/font.ttf"));
  // 64 bytes of the same value, which hold no font.
  EXPECT_FALSE(font.LoadFromMemory(std::vector<unsigned char>(64, 7)));
  EXPECT_FALSE(font.loaded());
  // A font that never loaded measures text as 0 wide.
  EXPECT_FLOAT_EQ(font.LineWidth("Retry", 40), 0.0f);
}

TEST(Utf8, CodePointsAreReadWholeAndBrokenBytesReadAsOneQuestionMarkEach) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<char32_t> codePoints;
  };
  // 0xc3 0xa9 joins the low bits 0x03 and 0x29 into 0xe9. A broken sequence gives up one byte at a
  // time: the cut-off 0xe2 0x82 reads as two question marks, and the 'a' after a lone 0xc3
  // survives. The literals are split before "a" because a hex escape would otherwise take it in as
  // a digit.
  const Case cases[] = {
      {"ascii", "Go", {'G', 'o'}},
      {"two bytes", "\xc3\xa9!", {0xe9, '!'}},
      {"three bytes", "\xe2\x82\xac", {0x20ac}},
      {"four bytes", "\xf0\x9f\x92\x8d", {0x1f48d}},
      {"a lone continuation byte", "\x80" "a", {'?', 'a'}},
      {"a sequence cut short by the end", "a\xe2\x82", {'a', '?', '?'}},
      {"a sequence cut short by another character", "\xc3" "a", {'?', 'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char32_t> read;
    // NextCodePoint moves the position itself, and the loop ends only because each call steps past
    // at least one byte.
    for (size_t at = 0; at < c.text.size();) read.push_back(NextCodePoint(c.text, at));
    EXPECT_EQ(read, c.codePoints);
  }
}

}  // namespace
}  // namespace app::front_end
