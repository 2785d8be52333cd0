#include "platform/content/content_document.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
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
      if (!got.is_number_integer() || got.is_number_unsigned()) return same(false);
      return got.get<std::int64_t>() == want.get<std::int64_t>() ? "" : at + ": not " + want.dump();
    case json::value_t::number_float:
      if (!got.is_number_float()) return same(false);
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
        if (std::string d = difference(got[i], want[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
      }
      return "";
    }
    case json::value_t::object: {
      if (!got.is_object()) return same(false);
      if (got.size() != want.size()) return at + ": " + std::to_string(got.size()) + " members instead of " + std::to_string(want.size());
      std::size_t m = 0;
      for (const auto& [key, value] : want.items()) {
        const std::string where = at + "." + key;
        if (got.key(m) != key) return where + ": the key " + std::string(got.key(m)) + " in its place";
        if (got.find(key) != &got[m]) return where + ": not found by its key";
        if (std::string d = difference(got[m], value, where); !d.empty()) return d;
        ++m;
      }
      return got.find("no such key, surely") ? at + ": finds a key it has not" : "";
    }
    default:
      return at + ": an unexpected kind of value";
  }
}

void expectReadAsNlohmannReads(const std::string& text) {
  std::string error;
  const std::shared_ptr<const ContentDocument> document = ContentDocument::Parse(text, error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->text(), text);
  const json want = json::parse(text);
  EXPECT_EQ(difference(document->root(), want), "");
  EXPECT_EQ(document->root().toJson(), want);
  // The same document from nlohmann's value.
  EXPECT_EQ(difference(ContentDocument::FromJson(want)->root(), want), "");
}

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
  for (int n = 99; n >= 0; --n) manyKeys += "\"k" + std::to_string(n % 37) + "\": " + std::to_string(n) + (n ? ", " : "}");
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectReadAsNlohmannReads(c.text);
  }
}

TEST(ContentDocument, ReadsEveryContentFileAsNlohmannReadsIt) {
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
  EXPECT_GT(files, 0);
}

// Bad text is refused with the message JsonText::Parse gives; well-formed text the quick way cannot
// read still reads as nlohmann reads it.
TEST(ContentDocument, LeavesAnythingElseToNlohmannAndItsMessages) {
  const std::string bad[] = {
      "",
      "[1,]",
      R"({"a":1,})",
      "[01]",
      R"({"speed": 1e400})",
      R"(["\x"])",
      R"(["\ud83d"])",
      "[\"a\nb\"]",
      "[\"\xC0\x80\"]",
      R"({"a" 1})",
      "{1:2}",
      "[1]x",
      R"({"a")",
      nested(101, "[", "", "]"),
      nested(101, "{\"a\":", "1", "}"),
      "[" + std::string(JsonText::kMaxBytes, ' ') + "]",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 40));
    std::string want;
    EXPECT_FALSE(JsonText::Parse(text, want));
    ASSERT_NE(want, "");
    std::string error;
    EXPECT_FALSE(ContentDocument::Parse(text, error));
    EXPECT_EQ(error, want);
  }

  const std::string readByNlohmann[] = {"[1e-400, -1e-400]", std::string("{\"b\": 1, \"a\": [2]}\0 anything", 28)};
  for (const std::string& text : readByNlohmann) {
    SCOPED_TRACE(text);
    std::string error;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t place = 0; place < 17; ++place) {
      SCOPED_TRACE(place);
      const std::string text =
          "[\"" + std::string(place, 'a') + c.inside + std::string(20, 'b') + "\", {\"" + std::string(place, 'k') + c.inside + "\": 1}]";
      std::string want;
      const std::optional<json> read = JsonText::Parse(text, want);
      std::string error;
      const std::shared_ptr<const ContentDocument> document = ContentDocument::Parse(text, error);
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
