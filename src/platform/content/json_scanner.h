#pragma once
// The pieces of JSON text, read one at a time from the reading point: blanks, punctuation, the
// three literals, texts and numbers, for the reader of content files (content_document.h). Each
// read says whether the text there is well formed; none gives a message (the reader leaves bad
// text to nlohmann's parser, which says what is wrong).

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/maths/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::JsonText {

class JsonScanner {
 public:
  // A number as nlohmann keeps it: whole numbers a 64-bit integer holds as one, unsigned unless
  // negative; any other number as the double nearest to it.
  struct Number {
    enum class Kind { Unsigned, Integer, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t whole = 0;  // Unsigned
    std::int64_t signedWhole = 0;  // Integer
    double real = 0;  // Float
  };

  // The text of a std::string is followed by a NUL byte, which no read takes: the reads of blanks,
  // punctuation, texts and numbers stop there as at any other byte they do not take, without asking
  // whether the text ends. (A NUL inside the text stops them too; the text is then not read whole.)
  explicit JsonScanner(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool atEnd() const { return at_ == end_; }
  // The byte at the reading point; the NUL after the text at its end.
  char peek() const { return *at_; }

  void skipByteOrderMark() {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (rest().starts_with(kByteOrderMark)) at_ += kByteOrderMark.size();
  }

  // Most reads find no blank, or one space after a colon; a line break is followed by indentation,
  // most of a pretty-printed text, which is passed many bytes at a time (skipSpaces).
  void skipSpace() {
    for (;;) {
      const char c = *at_;
      if (static_cast<unsigned char>(c) > ' ' || !isSpace(c)) return;
      ++at_;
      if (c == '\n') skipSpaces();
    }
  }

  // Whether the next byte is `c`, taking it if so.
  bool take(char c) {
    if (*at_ != c) return false;
    ++at_;
    return true;
  }

  // Whether `c` is next, right away or after blanks, taking it if so.
  bool takeAfterSpace(char c) {
    if (take(c)) return true;
    skipSpace();
    return take(c);
  }

  // Whether `spelling` is next, taking it if so.
  bool word(std::string_view spelling) {
    if (!rest().starts_with(spelling)) return false;
    at_ += spelling.size();
    return true;
  }

  // The text whose opening quote is at the reading point, unescaped: a view of the JSON text itself
  // when it has no escapes (escaped() is then false), else of a buffer of the scanner's, valid until
  // the next text is read.
  bool text(std::string_view& out) {
    const char* const start = ++at_;
    escaped_ = false;
    // Most texts are plain ASCII: passed sixteen or eight bytes at a time to their closing quote.
#if defined(__SSE2__)
    while (end_ - at_ >= 16) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
      const __m128i quotes = _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('"'));
      const __m128i backslashes = _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\\'));
      // Below a space as signed bytes: a control character, or (negative) a byte past ASCII.
      const __m128i belowSpace = _mm_cmplt_epi8(sixteen, _mm_set1_epi8(' '));
      const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, backslashes), belowSpace)));
      if (stops != 0) {
        at_ += std::countr_zero(stops);
        break;
      }
      at_ += 16;
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
      while (end_ - at_ >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, at_, sizeof eight);
        if (const std::uint64_t stops = runStops(eight)) {
          at_ += std::countr_zero(stops) / 8;
          break;
        }
        at_ += 8;
      }
    }
#endif
    if (*at_ == '"') {
      out = std::string_view(start, static_cast<std::size_t>(at_ - start));
      ++at_;
      return true;
    }
    return restOfText(start, out);
  }
  // Whether the last text read had escapes (and so is not a view of the JSON text).
  bool escaped() const { return escaped_; }

  // The number at the reading point; false when it is malformed or too big or too small for a double.
  // Most numbers of content are short, whole or with a fraction and no exponent ("0", "-3", "0.25"):
  // such a number of at most 18 digits is read in one pass over it, the digits as one whole number
  // (which 64 bits hold at that length, a negative one too). A fraction is then that whole number
  // over a power of ten, as exactReal works it out. Any other number is read by readNumber.
  bool number(Number& out) {
    const char* at = at_;
    const bool negative = *at == '-';
    if (negative) ++at;
    const char* const digitsStart = at;
    std::uint64_t digits = 0;
    if (*at == '0') {
      ++at;  // no more digits: JSON numbers have no leading zeros
    } else {
      while (isDigit(*at)) digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    }
    std::ptrdiff_t count = at - digitsStart;
    std::ptrdiff_t fraction = 0;
    if (count > 0 && *at == '.') {
      const char* const fractionStart = ++at;
      while (isDigit(*at)) digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
      fraction = at - fractionStart;
      count += fraction;
      if (fraction == 0) count = 0;  // no digit after the point: readNumber refuses it
    }
    const bool exponent = *at == 'e' || *at == 'E';
    if (count == 0 || count > 18 || exponent || (fraction > 0 && digits > kExactWhole)) return readNumber(out);
    at_ = at;
    if (fraction == 0) {
      if (negative) {
        out.kind = Number::Kind::Integer;
        out.signedWhole = -static_cast<std::int64_t>(digits);
      } else {
        out.kind = Number::Kind::Unsigned;
        out.whole = digits;
      }
      return true;
    }
    const double real = static_cast<double>(digits) / kPowers[fraction];
    out.kind = Number::Kind::Float;
    out.real = negative ? -real : real;
    return true;
  }

 private:
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  static constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;  // doubles hold every whole number up to it

  // Any number at the reading point, as number() reads it.
  bool readNumber(Number& out) {
    const char* const start = at_;
    const bool negative = take('-');
    const char* const wholeStart = at_;
    if (take('0')) {
      // no more digits: JSON numbers have no leading zeros
    } else if (!digits()) {
      return false;
    }
    const char* const wholeEnd = at_;
    bool whole = true;
    if (take('.')) {
      whole = false;
      if (!digits()) return false;
    }
    if (take('e') || take('E')) {
      whole = false;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    if (whole) {
      constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
      std::uint64_t magnitude = 0;
      bool fits = true;
      for (const char* d = wholeStart; d < wholeEnd && fits; ++d) {
        const auto digit = static_cast<std::uint64_t>(*d - '0');
        fits = magnitude <= (kMost - digit) / 10;
        magnitude = magnitude * 10 + digit;
      }
      if (fits && !negative) {
        out.kind = Number::Kind::Unsigned;
        out.whole = magnitude;
        return true;
      }
      constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
      if (fits && magnitude <= kMostNegative) {
        out.kind = Number::Kind::Integer;
        out.signedWhole = static_cast<std::int64_t>(0 - magnitude);
        return true;
      }
    }
    if (exactReal(wholeStart, at_, negative, out.real)) {
      out.kind = Number::Kind::Float;
      return true;
    }
    double real = 0;
    const auto [stop, failure] = std::from_chars(start, at_, real);
    if (failure != std::errc() || stop != at_) return false;  // too big or too small for a double
    out.kind = Number::Kind::Float;
    out.real = real;
    return true;
  }

  static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static constexpr bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

  // The bytes a text holds as they are: printable ASCII and DEL, but the quote and the backslash.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c <= 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
  }();

  // The text from the reading point on.
  std::string_view rest() const { return std::string_view(at_, static_cast<std::size_t>(end_ - at_)); }

  static void appendUtf8(std::string& out, unsigned code) {
    const auto put = [&](unsigned bits) { out += static_cast<char>(bits); };
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | (code >> 6));
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }

  // The text that started at `start`, from the reading point on: UTF-8, escapes, the last bytes of
  // the JSON text.
  bool restOfText(const char* start, std::string_view& out) {
    plainRun();
    if (at_ == end_) return false;
    if (*at_ == '"') {
      out = std::string_view(start, static_cast<std::size_t>(at_ - start));
      ++at_;
      return true;
    }
    escaped_ = true;
    unescaped_.assign(start, at_);
    for (;;) {
      if (at_ == end_) return false;
      if (*at_ == '"') break;
      if (*at_ != '\\' || !escape()) return false;  // a control character, or a bad escape
      const char* const run = at_;
      plainRun();
      unescaped_.append(run, at_);
    }
    ++at_;
    out = unescaped_;
    return true;
  }

  // Over the bytes a text holds as they are, UTF-8 characters included; stops at the end, a quote, a
  // backslash, a control character or a byte that is not UTF-8. ASCII is passed eight bytes at a
  // time while eight are left.
  void plainRun() {
    while (at_ < end_) {
      if constexpr (std::endian::native == std::endian::little) {
        if (end_ - at_ >= 8) {
          std::uint64_t eight;
          std::memcpy(&eight, at_, sizeof eight);
          const std::uint64_t stops = runStops(eight);
          if (stops == 0) {
            at_ += 8;
            continue;
          }
          at_ += std::countr_zero(stops) / 8;
        }
      }
      const auto c = static_cast<unsigned char>(*at_);
      if (kPlain[c]) {
        ++at_;
      } else if (c >= 0x80) {
        const std::size_t length = Utf8Length(at_, end_);
        if (length == 0) return;
        at_ += length;
      } else {
        return;
      }
    }
  }

  // Of eight bytes of a text (the first lowest, on a machine that keeps it lowest in memory), the
  // high bit set in the first that is a quote, a backslash, a control character or not ASCII. Bytes
  // after the first may be marked too (a borrow runs on from a byte that is marked), never one
  // before it, so the lowest mark is the first such byte.
  static std::uint64_t runStops(std::uint64_t eight) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const std::uint64_t quotes = eight ^ (kOnes * '"');
    const std::uint64_t backslashes = eight ^ (kOnes * '\\');
    const std::uint64_t zeroQuote = (quotes - kOnes) & ~quotes;
    const std::uint64_t zeroBackslash = (backslashes - kOnes) & ~backslashes;
    const std::uint64_t belowSpace = (eight - kOnes * ' ') & ~eight;
    return (zeroQuote | zeroBackslash | belowSpace | eight) & kHigh;
  }

  // Over spaces, sixteen or eight bytes at a time while that many are left: the first of eight
  // bytes that is not a space is the lowest byte left non-zero when the spaces are taken out of the
  // word (on a machine that keeps the first byte in memory lowest).
  void skipSpaces() {
#if defined(__SSE2__)
    while (end_ - at_ >= 16) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
      const auto spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8(' '))));
      if (spaces != 0xFFFF) {
        at_ += std::countr_one(spaces);
        return;
      }
      at_ += 16;
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
      static constexpr std::uint64_t kSpaces = 0x2020202020202020;
      while (end_ - at_ >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, at_, sizeof eight);
        if (const std::uint64_t others = eight ^ kSpaces) {
          at_ += std::countr_zero(others) / 8;
          return;
        }
        at_ += 8;
      }
    }
#endif
    while (*at_ == ' ') ++at_;
  }

  // The escape at the reading point, its character added to `unescaped_`.
  bool escape() {
    if (end_ - at_ < 2) return false;
    const char c = at_[1];
    at_ += 2;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        unescaped_ += c;
        return true;
      case 'b':
        unescaped_ += '\b';
        return true;
      case 'f':
        unescaped_ += '\f';
        return true;
      case 'n':
        unescaped_ += '\n';
        return true;
      case 'r':
        unescaped_ += '\r';
        return true;
      case 't':
        unescaped_ += '\t';
        return true;
      case 'u':
        return codePointEscape();
      default:
        return false;
    }
  }

  // After "\u": four hex digits, and for a high surrogate a second "\u" with the low one.
  bool codePointEscape() {
    const int high = hexDigits();
    if (high < 0 || (high >= 0xDC00 && high <= 0xDFFF)) return false;
    unsigned code = static_cast<unsigned>(high);
    if (high >= 0xD800 && high <= 0xDBFF) {
      if (!take('\\') || !take('u')) return false;
      const int low = hexDigits();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
    }
    appendUtf8(unescaped_, code);
    return true;
  }

  // The four hex digits at the reading point as a number, or -1.
  int hexDigits() {
    if (end_ - at_ < 4) return -1;
    int code = 0;
    for (int n = 0; n < 4; ++n) {
      const char c = *at_++;
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return -1;
      }
      code = code * 16 + digit;
    }
    return code;
  }

  // A number of few digits and a small exponent, such as most content holds (0.5, 1.25, 2e-3),
  // worked out as its digits as a whole number times or over a power of ten: both are doubles
  // exactly, so the one operation rounds to the double nearest the number, which is what reading it
  // digit by digit gives. False for any other number. `digits` is the text after the sign.
  static bool exactReal(const char* digits, const char* end, bool negative, double& out) {
    std::uint64_t whole = 0;
    int exponent = 0;
    const char* at = digits;
    bool fraction = false;
    for (; at < end && *at != 'e' && *at != 'E'; ++at) {
      if (*at == '.') {
        fraction = true;
        continue;
      }
      whole = whole * 10 + static_cast<std::uint64_t>(*at - '0');
      if (whole > kExactWhole) return false;
      if (fraction) --exponent;
    }
    if (at < end) {
      ++at;
      const bool below = *at == '-';
      if (*at == '-' || *at == '+') ++at;
      if (end - at > 2) return false;
      int written = 0;
      for (; at < end; ++at) written = written * 10 + (*at - '0');
      exponent += below ? -written : written;
    }
    if (exponent < -22 || exponent > 22) return false;
    const double magnitude = static_cast<double>(whole);
    const double real = exponent < 0 ? magnitude / kPowers[-exponent] : magnitude * kPowers[exponent];
    out = negative ? -real : real;
    return true;
  }

  // One or more digits.
  bool digits() {
    const char* const start = at_;
    while (at_ < end_ && isDigit(*at_)) ++at_;
    return at_ != start;
  }

  const char* at_;
  const char* const end_;
  std::string unescaped_;
  bool escaped_ = false;
};

}  // namespace platform::JsonText
