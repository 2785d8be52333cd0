/*
 * Checks the quick JSON reading against nlohmann's own, which serves as the reference throughout.
 * Texts that the quick way must accept go through one helper, which reads them by both ways into a
 * sorted and an insertion-ordered document and compares the trees node by node, down to number
 * type and bits. Those texts are hand-picked edge cases, generated numbers and the JSON files of
 * the assets folder. Texts it must decline are then given to the full reading, whose value or
 * error message has to match what nlohmann gives.
 */
#include "platform/content/json_quick_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/content/json_text.h"

namespace platform {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Where two values part, or "" when they are the same to the bit: every node of the same type (==
// holds 1 and 1.0 equal), every double the same bits (== holds 0.0 and -0.0 equal), every object's
// keys in the same order.
template <class Json>
std::string kind(const Json& value) {
  // Unsigned has to be asked first: is_number_integer() is also true for unsigned values, so 1
  // would be called "integer". Numbers are told apart here because type_name() says just "number"
  // for all three kinds.
  if (value.is_number_unsigned()) return "unsigned " + value.dump();
  if (value.is_number_integer()) return "integer " + value.dump();
  if (value.is_number_float()) return "double " + value.dump();
  return value.type_name();
}

// Walks both trees in step, depth first, and returns the first difference with the path to it.
// List items add "[]" without an index: {"a":[1,2.0]} against {"a":[1,2]} gives "root.a[]: double
// 2.0 instead of unsigned 2".
template <class Json>
std::string difference(const Json& got, const Json& want, const std::string& at = "root") {
  // Once the types agree, the tests below need to ask only `got`, and get<double>() converts
  // nothing on either side.
  if (got.type() != want.type()) return at + ": " + kind(got) + " instead of " + kind(want);
  if (got.is_number_float()) {
    const auto a = got.template get<double>(), b = want.template get<double>();
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ? "" : at + ": " + got.dump() + " instead of " + want.dump();
  }
  if (got.is_array() || got.is_object()) {
    // Equal sizes are what makes the loop safe, since it checks only `a` against its end and moves
    // `b` along with it.
    if (got.size() != want.size()) return at + ": " + std::to_string(got.size()) + " items instead of " + std::to_string(want.size());
    for (auto a = got.begin(), b = want.begin(); a != got.end(); ++a, ++b) {
      // key() may be called only while iterating an object; on a list's iterator nlohmann throws,
      // hence the test before each use.
      const std::string where = got.is_object() ? at + "." + a.key() : at + "[]";
      if (got.is_object() && a.key() != b.key()) return where + ": instead of key " + b.key();
      if (std::string d = difference(*a, *b, where); !d.empty()) return d;
    }
    return "";
  }
  // Left here are texts, booleans, null and whole numbers of one and the same type, for which ==
  // is exact.
  return got == want ? "" : at + ": " + got.dump() + " instead of " + want.dump();
}

// Reads `text` the quick way, as both kinds of document, and requires what nlohmann reads.
void expectReadAsNlohmannReads(const std::string& text) {
  const std::optional<json> quick = JsonText::QuickParse<json>(text);
  // A failed ASSERT leaves only this function, so a caller's loop goes on to its next text. It
  // also keeps the empty optional from being dereferenced below.
  ASSERT_TRUE(quick) << "left to nlohmann";
  const json want = json::parse(text);
  EXPECT_EQ(*quick, want);
  EXPECT_EQ(difference(*quick, want), "");
  const std::optional<ordered_json> quickOrdered = JsonText::QuickParse<ordered_json>(text);
  ASSERT_TRUE(quickOrdered) << "left to nlohmann";
  const ordered_json wantOrdered = ordered_json::parse(text);
  EXPECT_EQ(*quickOrdered, wantOrdered);
  EXPECT_EQ(difference(*quickOrdered, wantOrdered), "");
}

// Repeats `open` and `close` `depth` times around `inner`: nested(2, "[", "1", "]") is "[[1]]".
// The depth in brackets is more when a piece opens several: 49 times "[{" around "[[]]" makes 49 *
// 2 + 2 = 100.
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (int n = 0; n < depth; ++n) text += open;
  text += inner;
  for (int n = 0; n < depth; ++n) text += close;
  return text;
}

TEST(JsonQuickParse, ReadsWhatNlohmannReadsToTheSameValuesOfTheSameTypes) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Several cases turn on type or order, which == alone would let pass. In the zeros, 0 is
  // unsigned, -0 a signed integer and -0.0 a double with its sign bit set. 18446744073709551615
  // still fits an unsigned integer, while one more becomes a double. With a key given twice the
  // later value wins, but in the ordered document it stays at the first one's place.
  const Case cases[] = {
      {"every escape", R"(["\" \\ \/ \b \f \n \r \t", "a\u0041\u00e9\u20AC\uFFFF"])"},
      {"a surrogate pair", R"(["ring \ud83d\udc8d", "\uD834\uDD1E", "\udbff\udfff"])"},
      {"a NUL escaped", R"("a\u0000b")"},
      {"escapes in a key", R"({"k\u00e9y\n": 1, "key": 2})"},
      {"UTF-8 as it is", "[\"\xC2\xA9 \xE2\x82\xAC \xED\x9F\xBF \xEE\x80\x80 \xF0\x9F\x92\x8D \xF4\x8F\xBF\xBF\", \"\x7F\"]"},
      {"zeros", "[0, -0, 0.0, -0.0, 0e0, -0E+0]"},
      {"whole numbers at the edges of 64 bits",
       "[18446744073709551615, 18446744073709551616, 9223372036854775807, 9223372036854775808, "
       "-9223372036854775808, -9223372036854775809, 99999999999999999999999999]"},
      {"fractions and exponents", "[0.1, 1E-7, 1e2, 1E+2, 2.5e-3, 1.0, -1.5, 123456789.123456789, 3.141592653589793238]"},
      {"doubles at the edges", "[1.7976931348623157e308, -1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-324, 5e-324]"},
      {"empty things", R"([{}, [], "", [[]], {"": {}}, {"a": []}])"},
      {"literals", "[true, false, null]"},
      {"a scalar document", "42"},
      {"a text document", R"("just this")"},
      {"a literal document", "null"},
      {"every kind of blank", " \t\n\r[ \t\n\r1 \t\n\r, \r\n2\t]\n\r\t "},
      {"long indentation", "{\n" + std::string(40, ' ') + "\"a\":" + std::string(17, ' ') + "[\n\t\t  1,\n" + std::string(9, ' ') + "2]}   "},
      {"no blanks", R"({"a":[1,{"b":null}],"c":"d"})"},
      {"a byte order mark", "\xEF\xBB\xBF{\"a\": 1}"},
      {"a key given twice", R"({"a": 1, "b": 2, "a": "later"})"},
      {"a key given twice, first as an object", R"({"a": {"x": 1, "y": 2}, "a": [1]})"},
      {"a key given twice, then as an object", R"({"a": [1, 2], "z": 0, "a": {"b": 1}})"},
      {"keys out of order", R"({"zebra": 1, "apple": 2, "mango": {"b": 1, "a": 2}})"},
      {"long texts and keys", R"({"a key longer than sixteen bytes": "and a text longer than sixteen bytes"})"},
      {"lists nested 100 deep", nested(100, "[", "1", "]")},
      {"objects nested 100 deep", nested(100, "{\"a\":", "1", "}")},
      {"lists and objects nested 100 deep", nested(49, "[{\"k\":", "[[]]", "}]")},
      {"brackets inside texts", R"(["[[[[", {"{{": "}}"}, "\"]]"])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectReadAsNlohmannReads(c.text);
  }
}

// Numbers of every size and length of digits read as the same doubles: the quick way takes the
// nearest double to the digits, as strtod does for nlohmann.
TEST(JsonQuickParse, ReadsEveryDoubleToTheSameBits) {
  // The seed is fixed and the engine's sequence is set by the standard, so each run tests the same
  // numbers and a failure can be repeated.
  std::mt19937_64 random(20261224);
  std::string text = "[";
  char number[64];
  for (int n = 0; n < 20000; ++n) {
    // Random bits rather than a random value in a range: this spreads the exponents over the whole
    // span of doubles, very small and very large alike.
    const double d = std::bit_cast<double>(random());
    // Neither can be written in JSON. NaN differs from itself, and infinity minus infinity is NaN,
    // which is not equal to 0; for a finite number the difference is 0.
    if (d != d || d - d != 0) continue;  // NaN or infinite
    const int digits = 1 + static_cast<int>(random() % 19);
    // The same count means different things to the two formats: 3 gives 1234 as "1.234e+03" with
    // %e, digits after the point, but as "1.23e+03" with %g, significant digits.
    std::snprintf(number, sizeof number, n % 2 ? "%.*g" : "%.*e", digits, d);
    text += number;
    text += ',';
    // The shift of 0 to 63 bits varies the length of the whole numbers and keeps their sign; a
    // shift of 60 leaves -8 to 7. The left random() is drawn before the right one, so the sequence
    // stays fixed.
    std::snprintf(number, sizeof number, "%" PRId64 ",", static_cast<std::int64_t>(random()) >> (random() % 64));
    text += number;
  }
  // Each number above brought its own comma, so a last item is needed: a list ending in ",]" would
  // be refused.
  text += "0]";
  expectReadAsNlohmannReads(text);
}

TEST(JsonQuickParse, ReadsEveryContentFileAsNlohmannReadsIt) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(AISLE_ASSETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::string error;
    const std::optional<std::string> text = JsonText::ReadFile(entry.path(), error);
    ASSERT_TRUE(text) << error;
    expectReadAsNlohmannReads(*text);
    ++files;
  }
  // Without this, a folder holding no JSON files would pass with nothing compared.
  EXPECT_GT(files, 0);
}

// What the reading says of a text, as it said it when nlohmann read every text: the nesting
// checked first, then nlohmann's own message.
std::string nlohmannMessage(const std::string& text) {
  // Lists 101 deep are well-formed to nlohmann, so this check alone makes them an error. Coming
  // first, it also decides the message for a text that is both too deep and malformed.
  if (JsonText::NestingDepth(text, JsonText::kMaxDepth) > JsonText::kMaxDepth) return "nested more than 100 deep";
  try {
    const json read = json::parse(text);
  } catch (const json::out_of_range& e) {
    // out_of_range derives from json::exception, so its handler must stand before the general one
    // or it would never be reached.
    return std::string("number out of range: ") + e.what();
  } catch (const json::exception& e) {
    return std::string("malformed JSON: ") + e.what();
  }
  return "";
}

// Texts the quick way leaves to nlohmann: the reading gives nlohmann's value or message for them.
TEST(JsonQuickParse, LeavesAnythingElseToNlohmannAndItsMessages) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Texts holding a NUL are built with their length, 7 bytes for the one inside a list; from the
  // bare literal, std::string would stop at the NUL and test another text.
  const Case malformed[] = {
      {"nothing", ""},
      {"blanks only", "   "},
      {"a comma before the end of a list", "[1,]"},
      {"a comma before the end of an object", R"({"a":1,})"},
      {"a leading zero", "[01]"},
      {"no digit after the point", "[1.]"},
      {"no digit before the point", "[.5]"},
      {"a minus alone", "[-]"},
      {"a minus at the end", "-"},
      {"no exponent digits", "[1e]"},
      {"no digits after the exponent's sign", "[1e+]"},
      {"a plus sign", "+1"},
      {"a hex number", "[0x10]"},
      {"not a number", "[NaN]"},
      {"an infinity", "[Infinity]"},
      {"a number too big for a double", "[1e400]"},
      {"a negative one", R"({"speed": -1e400})"},
      {"an unknown escape", R"(["\x"])"},
      {"a bad hex digit", R"(["\u12G4"])"},
      {"too few hex digits", R"(["\u12"])"},
      {"a high surrogate alone", R"(["\ud83d"])"},
      {"a high surrogate before another character", R"(["\ud83d\u0041"])"},
      {"a low surrogate alone", R"(["\udc8d"])"},
      {"a line feed in a text", "[\"a\nb\"]"},
      {"a NUL in a text", std::string("[\"a\0b\"]", 7)},
      {"an overlong UTF-8 form", "[\"\xC0\x80\"]"},
      {"an overlong three-byte form", "[\"\xE0\x80\x80\"]"},
      {"a surrogate in UTF-8", "[\"\xED\xA0\x80\"]"},
      {"past U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
      {"a UTF-8 character cut short", "[\"\xE2\x82\"]"},
      {"a continuation byte alone", "[\"\x80\"]"},
      {"single quotes", "['a']"},
      {"no colon", R"({"a" 1})"},
      {"a key that is not a text", "{1:2}"},
      {"no comma in a list", "[1 2]"},
      {"no comma in an object", R"({"a":1 "b":2})"},
      {"true cut short", "tru"},
      {"null cut short", "nul"},
      {"two literals", "[true false]"},
      {"something after the value", "[1]x"},
      {"a form feed after the value", "[1]\f"},
      {"a form feed before the value", "\f[1]"},
      {"a NUL alone", std::string("\0", 1)},
      {"half a byte order mark", "\xEF\xBB[1]"},
      {"an open text", R"(["abc)"},
      {"an open list", "[1,2"},
      {"an open bracket", "["},
      {"an open brace", "{"},
      {"a key alone", R"({"a")"},
      {"a key and colon alone", R"({"a":)"},
      {"lists nested 101 deep", nested(101, "[", "", "]")},
      {"objects nested 101 deep", nested(101, "{\"a\":", "1", "}")},
      {"lists nested 200000 deep", nested(200000, "[", "", "]")},
  };
  for (const Case& c : malformed) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(JsonText::QuickParse<json>(c.text));
    EXPECT_FALSE(JsonText::QuickParse<ordered_json>(c.text));
    const std::string want = nlohmannMessage(c.text);
    // Guards the table itself: a case that nlohmann reads without complaint does not belong here.
    ASSERT_NE(want, "");
    std::string error;
    EXPECT_FALSE(JsonText::Parse(c.text, error));
    EXPECT_EQ(error, want);
    // Cleared so that the message left by Parse cannot pass for one from ParseOrdered.
    error.clear();
    EXPECT_FALSE(JsonText::ParseOrdered(c.text, error));
    EXPECT_EQ(error, want);
  }

  // The messages themselves, word for word.
  std::string error;
  // The loop takes its expected messages from the library at run time, so it would follow a change
  // of wording; these fixed ones would fail. Column 4 is the "]" in "[1,]".
  EXPECT_FALSE(JsonText::Parse("[1,]", error));
  EXPECT_EQ(error,
            "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 4: syntax error while "
            "parsing value - unexpected ']'; expected '[', '{', or a literal");
  EXPECT_FALSE(JsonText::Parse(R"({"speed": 1e400})", error));
  EXPECT_EQ(error, "number out of range: [json.exception.out_of_range.406] number overflow parsing '1e400'");
  EXPECT_FALSE(JsonText::Parse(nested(101, "[", "", "]"), error));
  EXPECT_EQ(error, "nested more than 100 deep");

  // Well-formed for nlohmann, but not the quick way's to read: a number too small for a double
  // (nlohmann takes it as 0), and bytes after a NUL (nlohmann stops at it).
  const Case readByNlohmann[] = {
      {"a number too small for a double", "[1e-400, -1e-400]"},
      {"bytes after a NUL", std::string("[1]\0 anything", 13)},
  };
  for (const Case& c : readByNlohmann) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(JsonText::QuickParse<json>(c.text));
    const std::optional<json> read = JsonText::Parse(c.text, error);
    ASSERT_TRUE(read) << error;
    // Compared by bits, so the sign of the second number counts even where both are read as zero.
    EXPECT_EQ(difference(*read, json::parse(c.text)), "");
  }
}

}  // namespace
}  // namespace platform
