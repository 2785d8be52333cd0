/*
 * Checks Color's hex text, blending and arithmetic against known values. Text goes in through
 * FromHex and comes back through ToHex, while the arithmetic cases show which operations clamp and
 * that alpha is worked on like the other components.
 */
#include "platform/maths/color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Color, HexTextReadsBothLengthsAndRefusesAnythingElse) {
  struct Case {
    std::string text;
    // Empty means FromHex must refuse the text, so one comparison of optionals covers both refusal
    // and value.
    std::optional<Color> color;
  };
  const std::vector<Case> cases = {
      {"#FF0000", Color::Red()},
      {"#00ff00", Color::Green()},
      {"#0000FF80", Color(0, 0, 1, 128 / 255.0f)},
      {"#FFFFFF00", Color(1, 1, 1, 0)},
      {"#000000", Color::Black()},
      {"FF0000", std::nullopt},
      {"#FF000", std::nullopt},
      {"#FF00000", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#FF 000", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Color::FromHex(c.text), c.color) << '"' << c.text << '"';
  }
}

TEST(Color, HexTextRoundTripsAndClampsOutOfRangeComponents) {
  EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHex(), "#FF8000FF");
  EXPECT_EQ(Color(2, -1, 0.2f, 0).ToHex(), "#FF003300");
  for (const char* text : {"#12AB34CD", "#00000000", "#FFFFFFFF", "#7F8081FE"}) {
    EXPECT_EQ(Color::FromHex(text)->ToHex(), text);
  }
}

TEST(Color, LerpAndArithmetic) {
  const Color from(0, 0, 0, 0);
  const Color to(1, 0.5f, 0.25f, 1);
  EXPECT_EQ(Color::Lerp(from, to, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
  // The fraction is held to 0..1, so 2 gives the end colour; LerpUnclamped runs on past it.
  EXPECT_EQ(Lerp(from, to, 2.0f), to);
  EXPECT_EQ(Color::Lerp(from, to, -1.0f), from);
  EXPECT_EQ(Color::LerpUnclamped(from, to, 2.0f), Color(2, 1, 0.5f, 2));

  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 2, 0.5f), Color(0.25f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * 2.0f, Color(1, 2, 0.5f, 2));
  EXPECT_EQ(0.5f * Color::White(), Color(0.5f, 0.5f, 0.5f, 0.5f));
  // Sums are not clamped, and alpha adds too: 1 + 1 = 2.
  EXPECT_EQ(Color::Red() + Color::Green(), Color(1, 1, 0, 2));
  EXPECT_EQ(Color(0.2f, 0.4f, 0.6f), Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_NE(Color::Clear(), Color::Black());
  EXPECT_EQ(Color::Yellow().WithAlpha(0.25f), Color(1, 1, 0, 0.25f));
}

}  // namespace
}  // namespace platform
