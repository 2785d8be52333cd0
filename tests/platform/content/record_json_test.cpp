/*
 * Drives RecordJson through a record whose fields are visited by Reflect, the one list of names
 * that both writing and reading follow. Settings holds a field of each kind under test, among them
 * a nested Reward and a list of them, so errors can carry paths such as first.coins and
 * rewards[1].name. Reading yields nullopt on success and a message on failure. The refusal tests
 * therefore check two things: what the message says, and that the record keeps the values it had
 * before.
 */
#include "platform/content/record_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/maths/color.h"

namespace platform {
namespace {

enum class Size { Small, Large };

}  // namespace
}  // namespace platform

// The names stand in the order of the enumerators, so Size::Large is written as "Large". An
// unknown name is answered with this same list: "expected one of Small, Large".
AISLE_ENUM_NAMES(platform::Size, "Small", "Large")

namespace platform {
namespace {

struct Reward {
  std::string name;
  int coins = 0;
  void Reflect(FieldVisitor& v) {
    v("name", name);
    v("coins", coins);
  }
};

// Fields deliberately not in alphabetical order: the text keeps the order of Reflect.
struct Settings {
  // The defaults matter to the tests: a field still holding 3, "plain" or 0.1 after a read was not
  // touched by it.
  int zLimit = 3;
  bool enabled = true;
  // A float cannot hold 0.1 exactly, yet the text expected below is 0.1 and not the longer digits
  // of the nearest float.
  float speed = 0.1f;
  std::string title = "plain";
  Size size = Size::Large;
  Vec3 offset{1, 2, 3};
  Color tint{1, 0.5f, 0, 1};
  Reward first{"cake", 10};
  std::vector<Reward> rewards{{"ring", 5}};
  std::vector<int> days{1, 2};
  void Reflect(FieldVisitor& v) {
    v("zLimit", zLimit);
    v("enabled", enabled);
    v("speed", speed);
    v("title", title);
    v("size", size);
    v("offset", offset);
    v("tint", tint);
    v("first", first);
    v("rewards", rewards);
    v("days", days);
  }
};

TEST(RecordJson, WritesFieldsInTheirOrderAndReadsThemBack) {
  Settings settings;
  // Floats with a whole value keep a ".0" (offset gives 1.0) while ints do not (days gives 1), and
  // the text has no spaces.
  EXPECT_EQ(RecordJson::ToJson(settings),
            R"({"zLimit":3,"enabled":true,"speed":0.1,"title":"plain","size":"Large","offset":[1.0,2.0,3.0],)"
            R"("tint":[1.0,0.5,0.0,1.0],"first":{"name":"cake","coins":10},"rewards":[{"name":"ring","coins":5}],)"
            R"("days":[1,2]})");

  Settings changed;
  changed.zLimit = -7;
  changed.enabled = false;
  changed.speed = 2.75f;
  // A quote and a line break cannot stand bare inside a JSON string, so this title comes back
  // intact only if both are escaped and unescaped.
  changed.title = "say \"hi\"\n";
  changed.size = Size::Small;
  changed.offset = {0, -1, 0.5f};
  changed.rewards = {{"car", 1}, {"decor", 2}};
  // The record read into starts with days {1, 2}, so an empty list in the text has to clear the
  // field, not leave it.
  changed.days = {};
  const std::string text = RecordJson::ToJson(changed);
  Settings read;
  ASSERT_EQ(RecordJson::FromJson(text, read), std::nullopt);
  // Comparing the two texts covers each field Reflect visits, without needing an equality operator
  // on Settings.
  EXPECT_EQ(RecordJson::ToJson(read), text);
  // Two and not three: the default "ring" is replaced by the list read, not added to.
  EXPECT_EQ(read.rewards.size(), 2u);
  EXPECT_EQ(read.title, "say \"hi\"\n");
}

TEST(RecordJson, ReadingFillsOnlyWhatTheTextHolds) {
  Settings settings;
  // 9.0 suits an int field because it has no fraction, and the name "unknown", which Reflect never
  // visits, is no error.
  ASSERT_EQ(RecordJson::FromJson(R"({"zLimit":9.0,"title":null,"unknown":{"x":1},"first":{"coins":4}})", settings),
            std::nullopt);
  EXPECT_EQ(settings.zLimit, 9);
  EXPECT_EQ(settings.title, "plain");       // null leaves the field
  EXPECT_EQ(settings.first.name, "cake");   // so does absence, inside records too
  EXPECT_EQ(settings.first.coins, 4);
  EXPECT_FLOAT_EQ(settings.speed, 0.1f);
}

TEST(RecordJson, BadTextsAreRefusedNamingTheFieldAndLeaveTheRecordAlone) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"{broken", "not valid JSON"},
      {"[1, 2]", "expected a JSON object"},
      {R"({"enabled":1})", "enabled: expected true or false"},
      {R"({"size":"Huge"})", "size: expected one of Small, Large"},
      {R"({"offset":[1,2]})", "offset: expected a list of 3 numbers"},
      {R"({"first":{"coins":"many"}})", "first.coins: expected a whole number"},
      {R"({"rewards":[{"name":"a"},{"name":7}]})", "rewards[1].name: expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings settings;
    // A good read first moves zLimit from 3 to 1 and title from "plain" to "x". The checks after
    // the bad read can then tell a record left alone from one reset to its defaults.
    ASSERT_EQ(RecordJson::FromJson(R"({"zLimit":1,"title":"x"})", settings), std::nullopt);
    const auto error = RecordJson::FromJson(c.text, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.mentions), std::string::npos) << *error;
    EXPECT_EQ(settings.zLimit, 1);  // as the last good read left it
    EXPECT_EQ(settings.title, "x");
  }
}

// A stored or fetched value beyond its field's range is refused as a value of the wrong kind is:
// one message naming the field and the value, and the record as it was.
TEST(RecordJson, ValuesBeyondTheirFieldsRangeAreRefused) {
  // These messages are compared whole, unlike the fragments in the test above, so the bounds and
  // the echoed value are part of what is fixed here.
  const std::string wholeNumber = "expected a whole number from -2147483648 to 2147483647, got ";
  const std::string number = "expected a number from -3.4028235e+38 to 3.4028235e+38, got ";
  struct Case {
    const char* text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"zLimit":3000000000})", "zLimit: " + wholeNumber + "3000000000"},
      {R"({"zLimit":-3000000000})", "zLimit: " + wholeNumber + "-3000000000"},
      {R"({"zLimit":2.5})", "zLimit: " + wholeNumber + "2.5"},
      {R"({"zLimit":"7"})", "zLimit: " + wholeNumber + "\"7\""},
      {R"({"zLimit":true})", "zLimit: " + wholeNumber + "true"},
      {R"({"speed":1e39})", "speed: " + number + "1e+39"},
      {R"({"offset":[0,-1e39,0]})", "offset[1]: " + number + "-1e+39"},
      {R"({"tint":[1,1,1,1e39]})", "tint[3]: " + number + "1e+39"},
      {R"({"first":{"coins":3000000000}})", "first.coins: " + wholeNumber + "3000000000"},
      {R"({"days":[1,2.5]})", "days[1]: " + wholeNumber + "2.5"},
      {R"({"enabled":1})", "enabled: expected true or false, got 1"},
      {R"({"title":7})", "title: expected a text, got 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings settings;
    ASSERT_EQ(RecordJson::FromJson(R"({"zLimit":1,"speed":2})", settings), std::nullopt);
    // An optional equals a string only when it holds one, so a read that wrongly succeeded fails
    // here too.
    EXPECT_EQ(RecordJson::FromJson(c.text, settings), c.message);
    EXPECT_EQ(settings.zLimit, 1);
    EXPECT_FLOAT_EQ(settings.speed, 2);
  }

  // No double holds these: the text is refused before any field is read.
  for (const char* text : {R"({"zLimit":1e999})", R"({"speed":-1e999})"}) {
    SCOPED_TRACE(text);
    Settings settings;
    const auto error = RecordJson::FromJson(text, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("number out of range: ")) << *error;
    // The closing quote shows that the number is cited to its last digit; leaving out the sign
    // lets one check serve both texts.
    EXPECT_NE(error->find("1e999'"), std::string::npos) << *error;
    // No good read comes first in this loop, so an untouched zLimit is the default 3.
    EXPECT_EQ(settings.zLimit, 3);
  }
}

TEST(RecordJson, ValuesAtTheEdgesOfTheirFieldsRangeAreRead) {
  struct Case {
    const char* text;
    int zLimit;
    float speed;
  };
  // 3.4028235e+38 is slightly above the largest float but rounds to it, so it must pass. 1e-50 is
  // too small for a float and becomes 0 instead of being refused.
  const std::vector<Case> cases = {
      {R"({"zLimit":2147483647,"speed":3.4028235e+38})", 2147483647, std::numeric_limits<float>::max()},
      {R"({"zLimit":-2147483648,"speed":-3.4028235e+38})", -2147483648, std::numeric_limits<float>::lowest()},
      {R"({"zLimit":3.0,"speed":1e-50})", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings settings;
    ASSERT_EQ(RecordJson::FromJson(c.text, settings), std::nullopt);
    EXPECT_EQ(settings.zLimit, c.zLimit);
    EXPECT_EQ(settings.speed, c.speed);
  }

  // The largest float is written as a text just past it, and reads back as itself.
  Settings largest;
  largest.speed = std::numeric_limits<float>::max();
  largest.offset = Vec3(std::numeric_limits<float>::lowest(), 0, 0);
  Settings read;
  ASSERT_EQ(RecordJson::FromJson(RecordJson::ToJson(largest), read), std::nullopt);
  // Exact equality is meant: a tolerance would hide a value that came back one step below the
  // largest float.
  EXPECT_EQ(read.speed, largest.speed);
  EXPECT_EQ(read.offset.x, largest.offset.x);
}

}  // namespace
}  // namespace platform
