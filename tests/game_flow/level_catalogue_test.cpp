/*
 * Checks how digit strings reorder a list of sub-levels and how a sub-level loads its content from
 * the template its path names. The order tests build a fresh group per case, apply the strings in
 * turn to the same data and read the names back. The spawn tests write a small template into a
 * temporary assets folder, point Content at it and run frames, since the content arrives after the
 * call returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_flow/level_properties.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace game {
namespace {

using namespace platform;

// A group of sub-levels named A, B, C... whose order the tests read back by name.
struct LevelOrderTest : ::testing::Test {
  World world;
  std::vector<LevelProperties*> made;

  // Calling this again adds more objects to the same world, but the returned data holds just the
  // new ones, so cases do not mix.
  levelData group(const std::string& names) {
    levelData data;
    for (char name : names) {
      GameObject* object = world.CreateObject(std::string(1, name));
      LevelProperties* level = object->AddComponent<LevelProperties>();
      data.Levels.push_back(level);
    }
    return data;
  }
  static std::string order(const levelData& data) {
    std::string names;
    for (const auto& level : data.Levels) names += level->gameObject()->name();
    return names;
  }
};

TEST_F(LevelOrderTest, OrderStringsPickAuthoredSubLevelsByPosition) {
  struct Case {
    std::string levels;
    std::vector<std::string> orders;
    std::string expected;
  };
  const Case cases[] = {
      {"ABCDE", {"210"}, "CBADE"},
      {"ABC", {"9"}, "ABC"},          // a digit past the group changes nothing
      {"ABC", {"1x"}, "BBC"},         // a letter names its own position
      {"ABC", {"10", "01"}, "ABC"},   // each string starts from the authored order
      {"ABC", {"10", "2"}, "CAC"},    // positions a later string does not name keep their sub-level
      {"ABC", {""}, "ABC"},
      {"AB", {"0123"}, "AB"},         // positions past the group are ignored
  };
  for (const Case& c : cases) {
    levelData data = group(c.levels);
    // The strings go one after another into the same data. With "10" then "2" on ABC, the first
    // gives BAC; the second puts authored position 2, C, in front and leaves A and C behind it, so
    // CAC results.
    for (const std::string& text : c.orders) data.Fix_Level_Order(text);
    EXPECT_EQ(order(data), c.expected) << c.levels << " ordered by " << ::testing::PrintToString(c.orders);
  }
}

TEST_F(LevelOrderTest, ParseGivesOneEntryPerCharacter) {
  levelData data;
  data.Parse("3a1");
  // The letter stands at index 1 and so yields 1; the digits yield their own values.
  EXPECT_EQ(data.ParseData, (std::vector<int>{3, 1, 1}));
}

struct SpawnTest : ::testing::Test {
  std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-levels-" + std::to_string(::getpid()));
  World world;
  FrameLoop loop{world, 0.1};

  SpawnTest() {
    std::filesystem::create_directories(assets / "resources/Levels");
    std::ofstream(assets / "resources/Levels/Level3.json") << R"({"name": "Track3", "children": [{"name": "Finish"}]})";
    Content::SetAssetsRoot(assets);
    // A template cached by an earlier test could otherwise stand in for the file just written.
    Content::ClearTemplateCache();
  }
  ~SpawnTest() override {
    Content::SetAssetsRoot({});
    Content::ClearTemplateCache();
    std::filesystem::remove_all(assets);
  }
  LevelProperties* level(const std::string& path) {
    GameObject* object = world.CreateObject("Level");
    // Hidden at first, so that an active object after Spawn shows that Spawn switched it on.
    object->SetActive(false);
    LevelProperties* props = object->AddComponent<LevelProperties>();
    props->Path = path;
    return props;
  }
};

TEST_F(SpawnTest, SpawnLoadsTheContentALeastOneFrameLaterUnderTheSubLevel) {
  LevelProperties* props = level("Levels/Level3.data");
  props->Spawn();
  EXPECT_TRUE(props->gameObject()->activeSelf());
  EXPECT_EQ(props->Path, "Levels/Level3");
  EXPECT_FALSE(props->obj);
  loop.frames(2);
  ASSERT_TRUE(props->obj);
  EXPECT_EQ(props->obj->transform()->parent(), props->transform());
  EXPECT_EQ(props->obj->transform()->Find("Finish") != nullptr, true);

  // A second spawn removes the old content at once and loads a fresh copy.
  GameObject* first = props->obj.get();
  Ref<GameObject> watch = first;
  props->Spawn();
  EXPECT_FALSE(watch);
  EXPECT_EQ(props->Path, "Levels/Level3");
  loop.frames(2);
  EXPECT_TRUE(props->obj);
}

TEST_F(SpawnTest, PathIsCutAtItsFirstPointAndAMissingTemplateLeavesNoContent) {
  // The first point lies inside a folder name here, so the cut also drops the last folder and
  // names a template that was not written.
  LevelProperties* props = level("Levels/Set1.2/Level3");
  props->Spawn();
  EXPECT_EQ(props->Path, "Levels/Set1");
  loop.frames(3);
  EXPECT_FALSE(props->obj);
  EXPECT_TRUE(props->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
