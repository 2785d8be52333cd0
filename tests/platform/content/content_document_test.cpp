/*
 * Holds ContentDocument to the behaviour of nlohmann's JSON library: a text must read to the same
 * values in the same member order, or be refused with the same message. For well-formed text,
 * expectReadAsNlohmannReads parses it both ways and lets difference walk the two trees side by
 * side, reporting the path of the first place where they part. For bad text, nlohmannMessage works
 * out the message that is due. The tests feed these helpers hand-picked edge cases, the content
 * files, generated numbers, and texts whose length or special byte is moved along one place at a
 * time.
 */
#include "platform/content/content_document.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/content/json_text.h"

namespace platform {
namespace {

using nlohmann::json;

std::string kind(const json& value) {
  if (value.is_number_unsigned()) return "unsigned " + value.dump();
  if (value.is_number_integer()) return "integer " + value.dump();
  if (value.is_number_float()) return "double " + value.dump();
  return value.type_name();
}

// Where a document's value parts from nlohmann's, or "" when they are the same to the bit: the same
// kinds of value (1 and 1.0 are not), doubles of the same bits, the members of every object in the
// same order under the same keys, each found again by its key.
std::string difference(const ContentValue& got, const json& want, const std::string& at = "root") {
  // at is the path walked so far, such as root.o[1][0], so a message leads straight to the value
  // in a large document.
  const auto same = [&](bool holds) { return holds ? "" : at + ": not the same kind of value as " + kind(want); };
  switch (want.type()) {
    case json::value_t::null:
      return same(got.is_null());
    case json::value_t::boolean:
      if (!got.is_boolean()) return same(false);
      return got.get<bool>() == want.get<bool>() ? "" : at + ": another truth value";
    case json::value_t::number_unsigned:
      if (!got.is_number_unsigned()) return same(false);
      return got.get<std::uint64_t>() == want.get<std::uint64_t>() ? "" : at + ": not " + want.dump();
    case json::value_t::number_integer:
      // nlohmann keeps a number written with a minus sign as a signed one and other whole numbers
      // as unsigned. A value that calls itself unsigned is therefore of the wrong kind here, even
      // if it also answers to is_number_integer.
      if (!got.is_number_integer() || got.is_number_unsigned()) return same(false);
      return got.get<std::int64_t>() == want.get<std::int64_t>() ? "" : at + ": not " + want.dump();
    case json::value_t::number_float:
      if (!got.is_number_float()) return same(false);
      // Compared as bits because == takes 0.0 and -0.0 for equal, which would hide a lost sign.
      return std::bit_cast<std::uint64_t>(got.get<double>()) == std::bit_cast<std::uint64_t>(want.get<double>())
                 ? ""
                 : at + ": not " + want.dump();
    case json::value_t::string:
      if (!got.is_string()) return same(false);
      return got.text() == want.get_ref<const std::string&>() ? "" : at + ": not " + want.dump();
    case json::value_t::array: {
      if (!got.is_array()) return same(false);
      if (got.size() != want.size()) return at + ": " + std::to_string(got.size()) + " elements instead of " + std::to_string(want.size());
      for (std::size_t i = 0; i < want.size(); ++i) {
        // The first difference found is handed straight up, so the result names one place, the
        // earliest in the walk.
        if (std::string d = difference(got[i], want[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
      }
      return "";
    }
    case json::value_t::object: {
      if (!got.is_object()) return same(false);
      if (got.size() != want.size()) return at + ": " + std::to_string(got.size()) + " members instead of " + std::to_string(want.size());
      std::size_t m = 0;
      // nlohmann's json keeps its members sorted by the bytes of their keys, not in the order of
      // the text, so member m of the document has to be the m-th key in that order. For {"b": 1,
      // "a": 2} the key a is expected at 0 and b at 1.
      for (const auto& [key, value] : want.items()) {
        const std::string where = at + "." + key;
        if (got.key(m) != key) return where + ": the key " + std::string(got.key(m)) + " in its place";
        // Compares addresses: the lookup must lead to this very member, not to an equal value
        // elsewhere, such as one left over from a key given twice.
        if (got.find(key) != &got[m]) return where + ": not found by its key";
        if (std::string d = difference(got[m], value, where); !d.empty()) return d;
        ++m;
      }
      return got.find("no such key, surely") ? at + ": finds a key it has not" : "";
    }
    // Binary and discarded values end up here; a successful json::parse of a text yields neither.
    default:
      return at + ": an unexpected kind of value";
  }
}

// The text has to be well-formed, since json::parse throws on anything else and nothing here
// catches it. A refusal by ContentDocument ends this helper alone: the calling test goes on with
// its next case, and its SCOPED_TRACE says which one failed.
void expectReadAsNlohmannReads(const std::string& text) {
  std::string error;
  const std::shared_ptr<const ContentDocument> document = ContentDocument::Parse(text, error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->text(), text);
  const json want = json::parse(text);
  EXPECT_EQ(difference(document->root(), want), "");
  // The weaker of the two comparisons, as nlohmann's == takes 1 and 1.0 for equal; it is here to
  // check the conversion back by toJson.
  EXPECT_EQ(document->root().toJson(), want);
  // The same document from nlohmann's value.
  EXPECT_EQ(difference(ContentDocument::FromJson(want)->root(), want), "");
}

// The depth reached is that of open times depth, plus that of inner. With 49 times [{"k": around
// [[]] it is 49 x 2 + 2 = 100, the deepest nesting that is still read.
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (int n = 0; n < depth; ++n) text += open;
  text += inner;
  for (int n = 0; n < depth; ++n) text += close;
  return text;
}

TEST(ContentDocument, ReadsWhatNlohmannReadsToTheSameValuesInTheSameOrder) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string manyKeys = "{";
  // n % 37 gives 37 different keys, each written two or three times. The last one written wins: k5
  // comes with 79, 42 and 5 and keeps 5.
  for (int n = 99; n >= 0; --n) manyKeys += "\"k" + std::to_string(n % 37) + "\": " + std::to_string(n) + (n ? ", " : "}");
  // In the raw literals the backslashes reach the reader as written, so it has to decode the
  // escapes itself; the plain literals put the bytes themselves into the text. Among the whole
  // numbers, 18446744073709551615 is the last that fits 64 bits unsigned, and the next one up
  // becomes a double.
  const Case cases[] = {
      {"every escape", R"(["\" \\ \/ \b \f \n \r \t", "a\u0041\u00e9\u20AC\uFFFF"])"},
      {"a surrogate pair", R"(["ring \ud83d\udc8d", "\uD834\uDD1E"])"},
      {"a NUL escaped", R"("a\u0000b")"},
      {"escapes in keys, read before the values' texts", R"({"k\u00e9y\n": "v\tw", "key": "x\"y", "k\u00e9": 3})"},
      {"UTF-8 as it is", "[\"\xC2\xA9 \xE2\x82\xAC \xF0\x9F\x92\x8D\", \"\x7F\"]"},
      {"zeros", "[0, -0, 0.0, -0.0, 0e0, -0E+0]"},
      {"whole numbers at the edges of 64 bits",
       "[18446744073709551615, 18446744073709551616, 9223372036854775807, -9223372036854775808, "
       "-9223372036854775809]"},
      {"fractions and exponents", "[0.1, 1E-7, 1e2, 2.5e-3, 1.0, -1.5, 3.141592653589793238, 4.9e-324]"},
      {"numbers of few digits, at the edges of what a double holds whole and of the powers of ten it holds",
       "[0.5, -1.25, 2e-3, 0.1, 0.3, 9007199254740992.5, 900719925474099.3, 9007199254740993.0, 1e22, 1.5e22, 1e23, "
       "1e-22, 3e-23, 0.0000000000000000000001, 1234567.1234567e-12, 1E+07, 1e007, -0.0, 0e5, 4.35, 17.99e-1]"},
      {"empty things", R"([{}, [], "", [[]], {"": {}}, {"a": []}])"},
      {"literals", "[true, false, null]"},
      {"scalar documents", "42"},
      {"a text document", R"("just this")"},
      {"a literal document", "null"},
      {"blanks", " \t\n\r[ \t\n\r1 \t\n\r, \r\n2\t]\n\r\t "},
      {"a byte order mark", "\xEF\xBB\xBF{\"a\": 1}"},
      {"a key given twice", R"({"a": 1, "b": 2, "a": "later"})"},
      {"a key given three times, between others", R"({"b": 0, "a": {"x": 1}, "c": 2, "a": [1], "a": null, "d": 3})"},
      {"keys out of order, in nested objects", R"({"zebra": 1, "apple": 2, "mango": {"b": [{"y": 1, "x": 2}], "a": 2}})"},
      {"keys in the order of their bytes", R"({"b": 1, "B": 2, "\u00e9": 3, "e": 4, "": 5, "ab": 6, "a": 7})"},
      {"more keys than are sorted by insertion, some given again", manyKeys},
      {"containers nested 100 deep", nested(49, "[{\"k\":", "[[]]", "}]")},
      {"a list inside a list inside an object", R"({"o": [[1, 2], [3, [4, {"p": 5}]]], "q": 6})"},
      {"the last surrogate pair", R"(["\udbff\udfff"])"},
      {"UTF-8 at the edges of its forms", "[\"\xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF\"]"},
      {"whole numbers past 64 bits", "[9223372036854775808, 99999999999999999999999999]"},
      {"doubles at the edges", "[1.7976931348623157e308, -1.7976931348623157e308, 2.2250738585072014e-308, 5e-324]"},
      {"long indentation", "{\n" + std::string(40, ' ') + "\"a\":" + std::string(17, ' ') + "[\n\t\t  1,\n" + std::string(9, ' ') + "2]}   "},
      {"no blanks", R"({"a":[1,{"b":null}],"c":"d"})"},
      {"a key given twice, first as an object", R"({"a": {"x": 1, "y": 2}, "a": [1]})"},
      {"long texts and keys", R"({"a key longer than sixteen bytes": "and a text longer than sixteen bytes"})"},
      {"lists nested 100 deep", nested(100, "[", "1", "]")},
      {"objects nested 100 deep", nested(100, "{\"a\":", "1", "}")},
      {"brackets inside texts", R"(["[[[[", {"{{": "}}"}, "\"]]"])"},
      {"whole numbers of 18 and 19 digits",
       "[999999999999999999, 1000000000000000000, -999999999999999999, -1000000000000000000, 9999999999999999999, "
       "-9999999999999999999, -9223372036854775807]"},
      {"fractions of 18 and 19 digits, and past what a double holds whole",
       "[0.12345678901234567, 12345678.123456789, 1.234567890123456789, -0.00000000000000001, 9007199254740993.1, "
       "900719925474099.1, 9007199254740.991, 0.000000000000000001, 0.0000000000000000001]"},
      {"numbers right before punctuation and at the end", "[1,-2,0.5,[3],{\"a\":4},-0.25]"},
      {"a number document", "-0.75"},
      {"a whole number document", "123"},
      {"keys in order", R"({"a": 1, "b": 2, "c": 3, "d": 4})"},
      {"keys in reverse order", R"({"d": 1, "c": 2, "b": 3, "a": 4})"},
      {"keys that differ only after eight bytes", R"({"position2": 1, "position1": 2, "position": 3, "positio": 4})"},
      {"a key given twice in a row, and at both ends",
       R"({"x": 1, "b": 2, "b": 3, "a": 4, "x": 5, "c": {"k": 1, "j": 2, "k": 3}})"},
      {"a key given twice among more keys than are sorted by insertion",
       "{" + [] {
         // Writes 33 different keys, k32 down to k0, and then k7 once more, whose later value
         // "again" has to win.
         std::string keys;
         for (int n = 32; n >= 0; --n) keys += "\"k" + std::to_string(n) + "\": " + std::to_string(n) + ", ";
         return keys + "\"k7\": \"again\"";
       }() + "}"},
      {"as many keys as are sorted by insertion, in reverse order", "{" + [] {
         // Adding 100 gives the 32 keys, k131 down to k100, the same number of digits. The order
         // of their bytes is then that of their numbers, and the text is exactly in reverse.
         std::string keys;
         for (int n = 31; n >= 0; --n) keys += "\"k" + std::to_string(100 + n) + "\": " + std::to_string(n) + (n ? ", " : "");
         return keys;
       }() + "}"},
      {"line breaks of Windows and tabs in the indentation", "{\r\n  \"a\": [\r\n\t\t1,\r\n \t 2\n\n\n        ]\r\n}"},
      {"blanks before colons and commas", "{\"a\" :1 , \"b\"\n:\n[2 ,3 ]\t}"},
      {"a line break followed by many spaces and another line break", "[1,\n" + std::string(23, ' ') + "\n" + std::string(9, ' ') + "2]"},
      {"a list nested 100 deep inside indentation", nested(100, "[\n ", "1", "\n]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectReadAsNlohmannReads(c.text);
  }
}

TEST(ContentDocument, ReadsEveryContentFileAsNlohmannReadsIt) {
  int files = 0;
  // The folder comes from a macro set outside the code. A missing folder makes the iterator throw,
  // and a file that cannot be read ends the test at the ASSERT below.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(AISLE_ASSETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::string error;
    const std::optional<std::string> text = JsonText::ReadFile(entry.path(), error);
    ASSERT_TRUE(text) << error;
    expectReadAsNlohmannReads(*text);
    ++files;
  }
  // A folder without any .json file would otherwise pass without having checked a thing.
  EXPECT_GT(files, 0);
}

// Numbers of every size and length of digits read as the same doubles: the reader takes the
// nearest double to the digits, as strtod does for nlohmann.
TEST(ContentDocument, ReadsEveryDoubleToTheSameBits) {
  // A fixed seed makes the same text on every run, so a failure can be repeated.
  std::mt19937_64 random(20261224);
  std::string text = "[";
  char number[64];
  for (int n = 0; n < 20000; ++n) {
    // Random bits taken as a double spread over the whole range of exponents, from the tiniest
    // numbers to the largest, which evenly drawn values would hardly touch. The bit patterns that
    // JSON cannot write are left out below.
    const double d = std::bit_cast<double>(random());
    if (d != d || d - d != 0) continue;  // NaN or infinite
    // 17 significant digits are enough to name any double. Up to 19 are written, so both shortened
    // numbers and ones with more digits than needed occur, in turn in the shorter %g form and with
    // an exponent by %e.
    const int digits = 1 + static_cast<int>(random() % 19);
    std::snprintf(number, sizeof number, n % 2 ? "%.*g" : "%.*e", digits, d);
    text += number;
    text += ',';
    // Shifting 64 random bits right by 0 to 63 places gives whole numbers of every length; the
    // shift keeps the sign, so negative ones come up too.
    std::snprintf(number, sizeof number, "%" PRId64 ",", static_cast<std::int64_t>(random()) >> (random() % 64));
    text += number;
  }
  // Takes up the comma left behind by the last number.
  text += "0]";
  expectReadAsNlohmannReads(text);
}

// Texts of every length, ending right at the end of the text or a few bytes before it, are read
// whole: a text is passed several bytes at a time only while that many are left.
TEST(ContentDocument, ReadsTextsOfEveryLengthUpToTheEndOfTheText) {
  // Lengths 0 to 19 make the text end before, on and just after 8 and 16 bytes.
  for (std::size_t length = 0; length < 20; ++length) {
    SCOPED_TRACE(length);
    const std::string text = std::string(length, 'a');
    // After the closing quote come no bytes, one or three. The last two shapes put a two-byte
    // UTF-8 character or an escape right before a quote that ends the document.
    for (const std::string& document : {"\"" + text + "\"", "[\"" + text + "\"]", "{\"" + text + "\":1}",
                                        "\"" + text + "\xC3\xA9\"", "\"" + text + "\\n\""}) {
      SCOPED_TRACE(document);
      expectReadAsNlohmannReads(document);
    }
  }
}

// What the reading says of a text, as it said it when nlohmann read every text: the nesting
// checked first, then nlohmann's own message.
std::string nlohmannMessage(const std::string& text) {
  // Depth has to come first: nlohmann reads 101 nested lists without complaint, so asking it alone
  // would give no message for them.
  if (JsonText::NestingDepth(text, JsonText::kMaxDepth) > JsonText::kMaxDepth) return "nested more than 100 deep";
  try {
    const json read = json::parse(text);
  } catch (const json::out_of_range& e) {
    // out_of_range is itself a json::exception, so its handler has to stand before the general one
    // or 1e400 would be reported as malformed.
    return std::string("number out of range: ") + e.what();
  } catch (const json::exception& e) {
    return std::string("malformed JSON: ") + e.what();
  }
  return "";
}

// Bad text is refused with the message JsonText::Parse gives, nlohmann's; well-formed text the
// quick way cannot read still reads as nlohmann reads it.
TEST(ContentDocument, LeavesAnythingElseToNlohmannAndItsMessages) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Texts with a NUL inside are built with their length given, because a std::string made from the
  // literal alone would end at the NUL and test a shorter text.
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
      {"a number cut short by the end", "[1.5"},
      {"a fraction cut short by the end", "[1."},
      {"a text cut short before eight bytes", "[\"abc"},
      {"a text cut short after eight bytes", "[\"abcdefghijk"},
      {"a text cut short in a UTF-8 character", "[\"abcdefghij\xE2\x82"},
      {"indentation cut short", "[\n        "},
      {"a key cut short", "{\"abcdefghijk"},
      {"a control character after eight plain bytes", "[\"abcdefghij\x01\"]"},
      {"a leading zero in a fraction", "[01.5]"},
      {"a leading zero after a minus", "[-01]"},
      {"a point after a minus", "[-.5]"},
      {"a form feed in the indentation", "[\n  \f1]"},
      // A NUL stops every read, as the end of the text does.
      {"a NUL after a comma", std::string("[1,\0 2]", 7)},
      {"a NUL in the indentation", std::string("[\n  \0 1]", 8)},
      {"a NUL after a key", std::string("{\"a\"\0:1}", 8)},
      {"a NUL in a number", std::string("[12\0 3]", 7)},
      {"a NUL in a key", std::string("{\"a\0b\":1}", 9)},
  };
  for (const Case& c : malformed) {
    SCOPED_TRACE(c.name);
    const std::string want = nlohmannMessage(c.text);
    // Guards the table itself: a text that nlohmann reads after all does not belong among the
    // malformed ones.
    ASSERT_NE(want, "");
    std::string error;
    EXPECT_FALSE(JsonText::Parse(c.text, error));
    EXPECT_EQ(error, want);
    // Emptied before the next reader, so that a message left by the one before cannot pass for its
    // own.
    error.clear();
    EXPECT_FALSE(JsonText::ParseOrdered(c.text, error));
    EXPECT_EQ(error, want);
    error.clear();
    EXPECT_FALSE(ContentDocument::Parse(c.text, error));
    EXPECT_EQ(error, want);
  }
  {
    SCOPED_TRACE("larger than the most a text may be");
    std::string error;
    // Well-formed apart from its size: the two brackets put it 2 bytes over the limit.
    EXPECT_FALSE(ContentDocument::Parse("[" + std::string(JsonText::kMaxBytes, ' ') + "]", error));
    EXPECT_EQ(error, "larger than 4 MiB");
  }

  // The messages themselves, word for word.
  std::string error;
  EXPECT_FALSE(ContentDocument::Parse("[1,]", error));
  EXPECT_EQ(error,
            "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 4: syntax error while "
            "parsing value - unexpected ']'; expected '[', '{', or a literal");
  EXPECT_FALSE(ContentDocument::Parse(R"({"speed": 1e400})", error));
  EXPECT_EQ(error, "number out of range: [json.exception.out_of_range.406] number overflow parsing '1e400'");
  EXPECT_FALSE(ContentDocument::Parse(nested(101, "[", "", "]"), error));
  EXPECT_EQ(error, "nested more than 100 deep");

  // 1e-400 is too small for a double and reads as zero instead of being refused, unlike 1e400. A
  // NUL after a complete value ends the reading, so " anything" behind it is not looked at, though
  // the document's text() still holds it.
  const std::string readByNlohmann[] = {"[1e-400, -1e-400]", std::string("{\"b\": 1, \"a\": [2]}\0 anything", 28),
                                        std::string("[1, 2]\0", 7)};
  for (const std::string& text : readByNlohmann) {
    SCOPED_TRACE(text);
    error.clear();
    const std::shared_ptr<const ContentDocument> document = ContentDocument::Parse(text, error);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(document->text(), text);
    std::string ignored;
    EXPECT_EQ(difference(document->root(), *JsonText::Parse(text, ignored)), "");
  }
}

// Texts are passed over in runs of plain bytes: what ends a run is found wherever it stands in a
// long text, whether it is read (an escape, a UTF-8 character, DEL) or refused (a control character,
// a byte that is not UTF-8).
TEST(ContentDocument, FindsWhatEndsARunOfPlainBytesAtEveryPlaceInAText) {
  struct Case {
    const char* name;
    std::string inside;
  };
  const Case cases[] = {
      {"an escaped quote", "\\\""}, {"an escaped backslash", "\\\\"}, {"a UTF-8 character", "\xE2\x82\xAC"},
      {"DEL", "\x7F"},           {"a line feed", "\n"},       {"a NUL", std::string(1, '\0')},
      {"a tab", "\t"},           {"a byte that is not UTF-8", "\xFF"},
      // The neighbours of what ends a run, which do not end it, and the last byte below a space.
      {"a unit separator", "\x1F"}, {"a space", " "},          {"an exclamation mark", "!"},
      {"a hash", "#"},           {"square brackets", "[]"},  {"a lone continuation byte", "\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 17 places put the byte at every position within two groups of eight and at the start of a
    // third.
    for (std::size_t place = 0; place < 17; ++place) {
      SCOPED_TRACE(place);
      // The same bytes stand once in a value and once in a key. The 20 letters behind the first
      // keep it well away from the end of the text. Bytes that are refused fail in the value
      // already, so the key is a test of the accepted ones.
      const std::string text =
          "[\"" + std::string(place, 'a') + c.inside + std::string(20, 'b') + "\", {\"" + std::string(place, 'k') + c.inside + "\": 1}]";
      std::string want;
      const std::optional<json> read = JsonText::Parse(text, want);
      std::string error;
      const std::shared_ptr<const ContentDocument> document = ContentDocument::Parse(text, error);
      // Both have to agree on whether the text is read at all before values or messages can be
      // compared.
      ASSERT_EQ(document != nullptr, read.has_value());
      if (read) {
        EXPECT_EQ(difference(document->root(), *read), "");
      } else {
        EXPECT_EQ(error, want);
      }
    }
  }
}

}  // namespace
}  // namespace platform
