#pragma once
// An RGBA colour with float components, normally in [0, 1] (operations do not clamp, except
// Lerp's t and the hex text).

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // The same colour with another alpha (fades keep the rgb).
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // t clamped to [0, 1].
  static Color Lerp(Color from, Color to, float t);
  static Color LerpUnclamped(Color from, Color to, float t);

  // "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits in either case; anything else gives nullopt.
  static std::optional<Color> FromHex(std::string_view text);
  // "#RRGGBBAA" in upper case, each component clamped to [0, 1] and rounded to 8 bits.
  std::string ToHex() const;

  friend constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
  }
  friend constexpr Color operator*(float k, Color c) { return c * k; }
  friend constexpr Color operator/(Color c, float k) {
    return {c.r / k, c.g / k, c.b / k, c.a / k};
  }
  // Exact component-wise equality.
  friend constexpr bool operator==(Color x, Color y) = default;
};

// The same as Color::Lerp and Color::LerpUnclamped, for calls that read like the other lerps.
inline Color Lerp(Color from, Color to, float t) { return Color::Lerp(from, to, t); }
inline Color LerpUnclamped(Color from, Color to, float t) {
  return Color::LerpUnclamped(from, to, t);
}

}  // namespace platform
