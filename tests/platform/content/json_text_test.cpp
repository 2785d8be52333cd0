#include "platform/content/json_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

TEST(JsonText, EveryFailureOfTheParserIsAMessage) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // the start of the message
  };
  const Case cases[] = {
      {"a number too big for a double", R"({"speed": 1e400})", "number out of range: "},
      {"a negative one", "[-1e400]", "number out of range: "},
      {"nested 200000 deep", std::string(200000, '[') + std::string(200000, ']'), "nested more than 100 deep"},
      {"objects nested 101 deep", [] {
         std::string t;
         for (int n = 0; n < 101; ++n) t += "{\"a\":";
         return t + "1" + std::string(101, '}');
       }(),
       "nested more than 100 deep"},
      {"malformed", R"({"a": )", "malformed JSON: "},
      {"a bad byte", "[\"\xff\"]", "malformed JSON: "},
      {"larger than the cap", std::string(JsonText::kMaxBytes + 1, ' '), "larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(JsonText::Parse(c.text, error));
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    error.clear();
    EXPECT_FALSE(JsonText::ParseOrdered(c.text, error));
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
  // Brackets inside texts do not count, and 100 deep is still read.
  std::string error;
  EXPECT_TRUE(JsonText::Parse(R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])", error))
      << error;
  EXPECT_TRUE(JsonText::Parse(std::string(100, '[') + std::string(100, ']'), error)) << error;
}

// Only brackets outside texts count; a quote escaped inside a text does not end it, one after an
// escaped backslash does.
TEST(JsonText, NestingDepthCountsTheBracketsOutsideTexts) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"1", 0},
      {R"([[{"a": [1]}], {}])", 4},
      {R"(["[[[", {"{": "]]]"}])", 2},
      {R"(["a \" [[ \" b", [1]])", 2},
      {R"(["a \\", [1]])", 2},
      {R"(["a \\\" [[[ ", [1]])", 2},
      {R"(["\\\\", [[1]]])", 3},
      {R"(["", [[1]]])", 3},
      {R"([["open text [[[[)", 2},
      {R"([[[]]] [[]])", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JsonText::NestingDepth(c.text, 100), c.depth);
  }
  EXPECT_EQ(JsonText::NestingDepth(std::string(50, '[') + "\"" + std::string(50, '[') + "\"", 10), 11);
}

TEST(JsonText, DescribeIsShortHoweverBigOrDeepTheValue) {
  nlohmann::json deep = 1;
  for (int n = 0; n < 100000; ++n) deep = nlohmann::json::array({std::move(deep)});
  EXPECT_EQ(JsonText::Describe(deep), std::string(37, '[') + "...");

  struct Case {
    nlohmann::json value;
    std::string want;
  };
  const Case cases[] = {
      {nlohmann::json{{"a", 1}, {"b", {true, nullptr}}}, R"({"a":1,"b":[true,null]})"},
      {nlohmann::json(std::string(100, 'x')), "\"" + std::string(36, 'x') + "..."},
      {nlohmann::json("ring \xff"), "\"ring \xEF\xBF\xBD\""},
      {nlohmann::json(std::string(35, 'x') + "\xF0\x9F\x92\x8D"), "\"" + std::string(35, 'x') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(JsonText::Describe(c.value), c.want);
  }
}

// A file is read whole in one go when its size is known, and read on when it is not (a file of the
// system that gives more than its size says); one past the cap is refused. The stamp read with
// the text is the file's own.
TEST(JsonText, ReadFileGivesTheWholeFileWithItsStamp) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("aisle-json-text-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::size_t size;
  };
  const Case cases[] = {
      {"empty", 0}, {"one byte", 1}, {"larger than a piece of a pipe", 200000}, {"at the cap", JsonText::kMaxBytes},
      {"past the cap", JsonText::kMaxBytes + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text(c.size, 'x');
    for (std::size_t i = 0; i < text.size(); i += 997) text[i] = static_cast<char>('a' + i % 26);
    const std::string file = (folder / c.name).string();
    std::ofstream(file, std::ios::binary) << text;
    std::string error;
    JsonText::FileStamp stamp;
    const std::optional<std::string> read = JsonText::ReadFile(file, error, &stamp);
    if (c.size > JsonText::kMaxBytes) {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, "larger than 4 MiB");
      continue;
    }
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(*read == text);
    EXPECT_TRUE(stamp.SameState(*JsonText::StampOf(file)));
    EXPECT_EQ(stamp.size, static_cast<std::int64_t>(c.size));
    EXPECT_FALSE(stamp.settled);  // just written
  }
  std::filesystem::remove_all(folder);

  // The system's status file says it holds nothing, and holds its lines.
  std::string error;
  const std::optional<std::string> status = JsonText::ReadFile("/proc/self/status", error);
  ASSERT_TRUE(status) << error;
  EXPECT_NE(status->find("\nPid:"), std::string::npos);
  EXPECT_TRUE(status->ends_with("\n"));
}

// Only a plain file is read as one: a pipe of that name is turned down at once, not waited on for
// a writer, and so are a folder and a file that is not there; what a plain file holds comes whole.
TEST(JsonText, ReadPlainFileReadsOnlyAPlainFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("aisle-json-plain-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "folder");
  const std::string large(200000, 'y');
  std::ofstream((folder / "plain").string(), std::ios::binary) << large;
  std::ofstream((folder / "past the cap").string(), std::ios::binary) << std::string(JsonText::kMaxBytes + 1, 'z');
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool read;
    bool missing;
    const char* error;
  };
  const Case cases[] = {
      {"plain", true, false, ""},
      {"past the cap", false, false, "larger than 4 MiB"},
      {"pipe", false, true, "is no plain file"},
      {"folder", false, true, "is no plain file"},
      {"nowhere", false, true, "cannot be read"},
      {"plain/under a file", false, true, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    bool missing = !c.missing;
    const std::optional<std::string> text = JsonText::ReadPlainFile((folder / c.name).string(), error, missing);
    EXPECT_EQ(text.has_value(), c.read);
    EXPECT_EQ(missing, c.missing);
    if (text) {
      EXPECT_TRUE(*text == large);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
