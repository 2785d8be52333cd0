#include "platform/content/json_quick_parse.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/content/json_text.h"

namespace platform::JsonText {
namespace {

// The bytes a text holds as they are: printable ASCII and DEL, but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The length of the UTF-8 character that starts at `at` (a byte of 0x80 or more), or 0 when the
// bytes are not one: an overlong form, a surrogate, past U+10FFFF, or cut short by the end.
std::size_t utf8Length(const char* at, const char* end) {
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(at[n]); };
  const unsigned char first = byte(0);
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

void appendUtf8(std::string& out, unsigned code) {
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

template <class Json>
class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Json> document() {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (rest().starts_with(kByteOrderMark)) {
      at_ += kByteOrderMark.size();
    }
    Json root;
    if (!value(root, 0)) return std::nullopt;
    skipSpace();
    if (at_ != end_) return std::nullopt;
    return root;
  }

 private:
  using Object = typename Json::object_t;
  using Array = typename Json::array_t;
  using String = typename Json::string_t;
  using Unsigned = typename Json::number_unsigned_t;
  using Integer = typename Json::number_integer_t;
  using Float = typename Json::number_float_t;

  // The text from the reading point on.
  std::string_view rest() const { return std::string_view(at_, static_cast<std::size_t>(end_ - at_)); }

  // Indentation, most of a pretty-printed text, is passed eight bytes at a time once a blank is
  // met: the first of eight bytes that is not a space is the lowest byte left non-zero when the
  // spaces are taken out of the word (on a machine that keeps the first byte in memory lowest).
  void skipSpace() {
    while (at_ < end_ && isSpace(*at_)) {
      ++at_;
      if constexpr (std::endian::native == std::endian::little) {
        static constexpr std::uint64_t kSpaces = 0x2020202020202020;
        while (end_ - at_ >= 8) {
          std::uint64_t eight;
          std::memcpy(&eight, at_, sizeof eight);
          if (const std::uint64_t others = eight ^ kSpaces) {
            at_ += std::countr_zero(others) / 8;
            break;
          }
          at_ += 8;
        }
      }
    }
  }

  // Whether the next byte is `c`, taking it if so.
  bool take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // Sets `out` to the value at the reading point, however it held before (a key given twice is read
  // into the value its first time left). `depth` counts the lists and objects around it.
  bool value(Json& out, int depth) {
    skipSpace();
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string_view read;
        if (!text(read)) return false;
        out = String(read);
        return true;
      }
      case 't':
        if (!word("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!word("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!word("null")) return false;
        out = nullptr;
        return true;
      default:
        return number(out);
    }
  }

  // Whether `spelling` is next, taking it if so.
  bool word(std::string_view spelling) {
    if (!rest().starts_with(spelling)) return false;
    at_ += spelling.size();
    return true;
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;
    out = Json(nlohmann::json::value_t::object);
    Object& fields = *out.template get_ptr<Object*>();
    skipSpace();
    if (take('}')) return true;
    for (;;) {
      skipSpace();
      if (at_ == end_ || *at_ != '"') return false;
      std::string_view key;
      if (!text(key)) return false;
      skipSpace();
      if (!take(':')) return false;
      // A key given again keeps its place and takes the later value.
      Json& field = fields[String(key)];
      if (!value(field, depth)) return false;
      skipSpace();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  // The elements are gathered on one stack shared by every list being read, so each list is made
  // once at its final size.
  bool array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++at_;
    skipSpace();
    if (take(']')) {
      out = Json(nlohmann::json::value_t::array);
      return true;
    }
    const std::size_t first = elements_.size();
    for (;;) {
      Json element;
      if (!value(element, depth)) return false;
      elements_.push_back(std::move(element));
      skipSpace();
      if (take(']')) break;
      if (!take(',')) return false;
    }
    const auto begin = elements_.begin() + static_cast<std::ptrdiff_t>(first);
    Array list(std::make_move_iterator(begin), std::make_move_iterator(elements_.end()));
    elements_.erase(begin, elements_.end());
    out = std::move(list);
    return true;
  }

  // The text whose opening quote is at the reading point, unescaped: a view of the JSON text itself
  // when it has no escapes, else of `unescaped_`, valid until the next text is read.
  bool text(std::string_view& out) {
    ++at_;
    const char* const start = at_;
    plainRun();
    if (at_ == end_) return false;
    if (*at_ == '"') {
      out = std::string_view(start, static_cast<std::size_t>(at_ - start));
      ++at_;
      return true;
    }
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
  // backslash, a control character or a byte that is not UTF-8.
  void plainRun() {
    while (at_ < end_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (kPlain[c]) {
        ++at_;
      } else if (c >= 0x80) {
        const std::size_t length = utf8Length(at_, end_);
        if (length == 0) return;
        at_ += length;
      } else {
        return;
      }
    }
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

  // One or more digits.
  bool digits() {
    const char* const start = at_;
    while (at_ < end_ && isDigit(*at_)) ++at_;
    return at_ != start;
  }

  // A whole number is kept as one when a 64-bit integer holds it (unsigned unless negative); any
  // other number is the double nearest to it.
  bool number(Json& out) {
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
        out = static_cast<Unsigned>(magnitude);
        return true;
      }
      constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
      if (fits && magnitude <= kMostNegative) {
        out = static_cast<Integer>(0 - magnitude);
        return true;
      }
    }
    Float number = 0;
    const auto [stop, failure] = std::from_chars(start, at_, number);
    if (failure != std::errc() || stop != at_) return false;  // too big or too small for a double
    out = number;
    return true;
  }

  const char* at_;
  const char* const end_;
  std::vector<Json> elements_;
  String unescaped_;
};

}  // namespace

template <class Json>
std::optional<Json> QuickParse(std::string_view text) {
  return Reader<Json>(text).document();
}

template std::optional<nlohmann::json> QuickParse(std::string_view text);
template std::optional<nlohmann::ordered_json> QuickParse(std::string_view text);

}  // namespace platform::JsonText
