#pragma once
// UTF-8 as the game's texts hold it: no stray continuation byte, no overlong form, no surrogate,
// nothing past U+10FFFF.

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the UTF-8 character that starts at `at` (1 for a byte below 0x80), or 0 when the
// bytes from there are not one: an overlong form, a surrogate, past U+10FFFF, or cut short by `end`.
inline std::size_t Utf8Length(const char* at, const char* end) {
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(at[n]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - at) < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t n = 2; n < length; ++n) {
    if (byte(n) < 0x80 || byte(n) > 0xBF) return 0;
  }
  return length;
}

inline bool IsUtf8(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const std::size_t length = Utf8Length(at, end);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace platform
