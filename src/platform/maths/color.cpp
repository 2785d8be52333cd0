/*
 * Blends colours and converts them to and from hex text. Both hex directions scale by 255, so
 * eight digits parsed and written again come back the same, in upper case.
 */
#include "platform/maths/color.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int toByte(float component) {
  // NaN is replaced first because clamp's comparisons are false for it and would let it through to
  // lround.
  float clamped = std::clamp(std::isnan(component) ? 0.0f : component, 0.0f, 1.0f);
  // Rounds to the nearest step: 0.5 gives 127.5, hence 128, written as "80".
  return static_cast<int>(std::lround(clamped * 255.0f));
}

}  // namespace

Color Color::Lerp(Color from, Color to, float t) {
  return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

Color Color::LerpUnclamped(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

std::optional<Color> Color::FromHex(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  float components[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Seven characters make three rounds and nine make four, so without a fourth pair alpha keeps
  // its initial 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int high = hexDigit(text[1 + i * 2]);
    int low = hexDigit(text[2 + i * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    components[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color(components[0], components[1], components[2], components[3]);
}

std::string Color::ToHex() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (float component : {r, g, b, a}) {
    int byte = toByte(component);
    text += kDigits[byte / 16];
    text += kDigits[byte % 16];
  }
  return text;
}

}  // namespace platform
