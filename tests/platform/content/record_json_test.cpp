#include "platform/content/record_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/maths/color.h"

namespace platform {
namespace {

enum class Size { Small, Large };

}  // namespace
}  // namespace platform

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
  int zLimit = 3;
  bool enabled = true;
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
  EXPECT_EQ(RecordJson::ToJson(settings),
            R"({"zLimit":3,"enabled":true,"speed":0.1,"title":"plain","size":"Large","offset":[1.0,2.0,3.0],)"
            R"("tint":[1.0,0.5,0.0,1.0],"first":{"name":"cake","coins":10},"rewards":[{"name":"ring","coins":5}],)"
            R"("days":[1,2]})");

  Settings changed;
  changed.zLimit = -7;
  changed.enabled = false;
  changed.speed = 2.75f;
  changed.title = "say \"hi\"\n";
  changed.size = Size::Small;
  changed.offset = {0, -1, 0.5f};
  changed.rewards = {{"car", 1}, {"decor", 2}};
  changed.days = {};
  const std::string text = RecordJson::ToJson(changed);
  Settings read;
  ASSERT_EQ(RecordJson::FromJson(text, read), std::nullopt);
  EXPECT_EQ(RecordJson::ToJson(read), text);
  EXPECT_EQ(read.rewards.size(), 2u);
  EXPECT_EQ(read.title, "say \"hi\"\n");
}

TEST(RecordJson, ReadingFillsOnlyWhatTheTextHolds) {
  Settings settings;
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
      {R"({"zLimit":"3"})", "zLimit: expected a whole number"},
      {R"({"zLimit":2.5})", "zLimit: expected a whole number"},
      {R"({"zLimit":3000000000})", "zLimit: expected a whole number"},
      {R"({"enabled":1})", "enabled: expected true or false"},
      {R"({"size":"Huge"})", "size: expected one of Small, Large"},
      {R"({"offset":[1,2]})", "offset: expected a list of 3 numbers"},
      {R"({"first":{"coins":"many"}})", "first.coins: expected a whole number"},
      {R"({"rewards":[{"name":"a"},{"name":7}]})", "rewards[1].name: expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings settings;
    ASSERT_EQ(RecordJson::FromJson(R"({"zLimit":1,"title":"x"})", settings), std::nullopt);
    const auto error = RecordJson::FromJson(c.text, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.mentions), std::string::npos) << *error;
    EXPECT_EQ(settings.zLimit, 1);  // as the last good read left it
    EXPECT_EQ(settings.title, "x");
  }
}

}  // namespace
}  // namespace platform
