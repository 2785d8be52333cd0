/*
 * Builds a JSON tree by recursive descent in a single pass. A call makes one reader, which looks
 * at the next byte to choose how to read a value; objects and lists call back into the same step
 * for what they hold. The scanner keeps the one reading point they all share, so each step must
 * leave it just past what it took. A false from any step passes straight up and ends the read, so
 * half-built values and leftover elements are dropped with the reader.
 */
#include "platform/content/json_quick_parse.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/content/json_scanner.h"
#include "platform/content/json_text.h"

namespace platform::JsonText {
namespace {

template <class Json>
class Reader {
 public:
  explicit Reader(std::string_view text) : scan_(text) {}

  std::optional<Json> document() {
    scan_.skipByteOrderMark();
    Json root;
    if (!value(root, 0)) return std::nullopt;
    scan_.skipSpace();
    // Refuses text such as "1 2" or "01", where a whole value is read but bytes remain.
    if (!scan_.atEnd()) return std::nullopt;
    return root;
  }

 private:
  using Object = typename Json::object_t;
  using Array = typename Json::array_t;
  using String = typename Json::string_t;
  using Unsigned = typename Json::number_unsigned_t;
  using Integer = typename Json::number_integer_t;
  using Float = typename Json::number_float_t;

  // Sets `out` to the value at the reading point, however it held before (a key given twice is read
  // into the value its first time left). `depth` counts the lists and objects around it.
  bool value(Json& out, int depth) {
    scan_.skipSpace();
    if (scan_.atEnd()) return false;
    switch (scan_.peek()) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string_view read;
        if (!scan_.text(read)) return false;
        // Copied, since the view may lie in the scanner's buffer, which the next text read
        // overwrites.
        out = String(read);
        return true;
      }
      case 't':
        if (!scan_.word("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!scan_.word("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!scan_.word("null")) return false;
        out = nullptr;
        return true;
      default:
        // Also takes bytes that start no value, such as the ']' in "[1,]"; the scanner refuses
        // them for want of a digit.
        return number(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    scan_.take('{');
    out = Json(nlohmann::json::value_t::object);
    Object& fields = *out.template get_ptr<Object*>();
    scan_.skipSpace();
    if (scan_.take('}')) return true;
    for (;;) {
      scan_.skipSpace();
      // Checked after each comma too, so "{"a":1,}" fails here.
      if (scan_.atEnd() || scan_.peek() != '"') return false;
      std::string_view key;
      if (!scan_.text(key)) return false;
      scan_.skipSpace();
      if (!scan_.take(':')) return false;
      // A key given again keeps its place and takes the later value.
      Json& field = fields[String(key)];
      // The reference stays good because nested reads change only the field's own value and add
      // nothing to `fields`.
      if (!value(field, depth)) return false;
      scan_.skipSpace();
      if (scan_.take('}')) return true;
      if (!scan_.take(',')) return false;
    }
  }

  // The elements are gathered on one stack shared by every list being read, so each list is made
  // once at its final size.
  bool array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    scan_.take('[');
    scan_.skipSpace();
    if (scan_.take(']')) {
      out = Json(nlohmann::json::value_t::array);
      return true;
    }
    // An index, because nested lists may make the stack reallocate. For [1,[2,3]] the outer list
    // starts at 0 and the inner at 1; the inner takes 2 and 3 off, then is pushed itself as the
    // outer's second element.
    const std::size_t first = elements_.size();
    for (;;) {
      Json element;
      if (!value(element, depth)) return false;
      elements_.push_back(std::move(element));
      scan_.skipSpace();
      if (scan_.take(']')) break;
      if (!scan_.take(',')) return false;
    }
    const auto begin = elements_.begin() + static_cast<std::ptrdiff_t>(first);
    Array list(std::make_move_iterator(begin), std::make_move_iterator(elements_.end()));
    elements_.erase(begin, elements_.end());
    out = std::move(list);
    return true;
  }

  bool number(Json& out) {
    JsonScanner::Number read;
    if (!scan_.number(read)) return false;
    switch (read.kind) {
      case JsonScanner::Number::Kind::Unsigned:
        // The cast picks the stored type: 5 is kept unsigned, -5 signed and 5.0 as a float.
        out = static_cast<Unsigned>(read.whole);
        break;
      case JsonScanner::Number::Kind::Integer:
        out = static_cast<Integer>(read.signedWhole);
        break;
      case JsonScanner::Number::Kind::Float:
        out = static_cast<Float>(read.real);
        break;
    }
    return true;
  }

  JsonScanner scan_;
  std::vector<Json> elements_;
};

}  // namespace

template <class Json>
std::optional<Json> QuickParse(std::string_view text) {
  return Reader<Json>(text).document();
}

// The template's body is visible only here, so another JSON type needs its own line.
template std::optional<nlohmann::json> QuickParse(std::string_view text);
template std::optional<nlohmann::ordered_json> QuickParse(std::string_view text);

}  // namespace platform::JsonText
