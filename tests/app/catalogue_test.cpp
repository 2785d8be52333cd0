/*
 * Checks the level catalogue read from the gameplay scene's text: it must follow the file as it is
 * rewritten, and match what the same scene gives when built as objects. The fixture points the
 * content root at a temporary folder where its tests write scenes, and both readings are turned
 * into rows of text to compare. The last test leaves the fixture out and compares the game's own
 * scene.
 */
#include "app/catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_flow/game_manager.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace app {
namespace {

// A gameplay scene of its own: a game manager whose groups list the levels of the given paths,
// one sub-level each.
std::string sceneWithLevels(const std::vector<std::string>& paths) {
  // Both lists grow in step: path i becomes the object "G<i+1>" under "Levels", and group i+1
  // refers to it as "Levels/G<i+1>:LevelProperties". A name changed on one side only would leave
  // the reference pointing at nothing.
  std::string groups, levels;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string name = "G" + std::to_string(i + 1);
    if (i > 0) {
      groups += ",";
      levels += ",";
    }
    groups += R"({"Levels": [{"ref": "Levels/)" + name + R"(:LevelProperties"}]})";
    levels += R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "LevelProperties", "Path": ")" +
              paths[i] + R"(", "_LevelType": "DressUp", "Ending": "StairsEnding"}]})";
  }
  return R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager", "Levels": [)" + groups +
         R"(]}]}, {"name": "Levels", "children": [)" + levels + "]}]}";
}

// The catalogue as rows of text, "G.S Type Ending path", to compare two reads.
std::vector<std::string> rowsOf(const std::vector<CatalogueEntry>& catalogue) {
  std::vector<std::string> rows;
  for (const CatalogueEntry& e : catalogue) {
    // Empty fields keep their separators, so an entry with no type, ending or path reads "1.1"
    // followed by three spaces.
    rows.push_back(std::to_string(e.group) + "." + std::to_string(e.subLevel) + " " + e.type + " " + e.ending + " " + e.path);
  }
  return rows;
}

// The catalogue the long way: the gameplay scene's objects built in a world of their own.
std::vector<std::string> builtRows() {
  platform::World world;
  // A result that tests true is taken as a failed read. It gives no rows, like a scene without a
  // manager, so a refused scene can be compared with an expected empty list.
  if (platform::Content::ReadScene(world, "scenes/GamePlay.json")) return {};
  const game::GameManager* manager = world.FindObjectOfType<game::GameManager>(true);
  return manager ? rowsOf(CatalogueOf(*manager)) : std::vector<std::string>{};
}

// Gives each test an empty assets folder of its own and takes it away afterwards. The process id
// in the name keeps test processes running side by side out of each other's files.
struct CatalogueTest : ::testing::Test {
  std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-catalogue-" + std::to_string(::getpid()));

  CatalogueTest() {
    std::filesystem::create_directories(assets / "scenes");
    platform::Content::SetAssetsRoot(assets);
    platform::Log::SetEchoOff();
  }
  ~CatalogueTest() override {
    // The root is let go before its folder is deleted, so later tests are not left pointing at a
    // folder that is gone.
    platform::Content::SetAssetsRoot({});
    std::filesystem::remove_all(assets);
  }
  void write(const std::string& text, const std::string& file = "scenes/GamePlay.json") {
    // The stream is a temporary: it closes at the end of the statement, so the text is in the file
    // before the next read. Opening it this way also replaces what an earlier step wrote.
    std::ofstream(assets / file) << text;
  }
};

// Read again and again in one process, the catalogue is always the one the file holds now.
TEST_F(CatalogueTest, ReadAgainItFollowsTheGameplaySceneAsItChanges) {
  struct Step {
    std::string scene;
    std::vector<std::string> paths;  // none: no catalogue
  };
  // The second step reads an unchanged scene. The third differs from it by one letter, so the file
  // keeps its length and a check of size alone would miss the change. The cut-off scene must not
  // hand back the catalogue before it, and the last step shows that a failed read does not spoil
  // the next one.
  const Step steps[] = {
      {sceneWithLevels({"levels/a"}), {"levels/a"}},
      {sceneWithLevels({"levels/a"}), {"levels/a"}},
      {sceneWithLevels({"levels/b"}), {"levels/b"}},
      {sceneWithLevels({"levels/b", "levels/c"}), {"levels/b", "levels/c"}},
      {R"({"objects": [)", {}},
      {sceneWithLevels({"levels/a"}), {"levels/a"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.scene);
    write(step.scene);
    std::string error;
    const std::vector<CatalogueEntry> catalogue = ReadCatalogue(error);
    std::vector<std::string> paths;
    for (const CatalogueEntry& entry : catalogue) paths.push_back(entry.path);
    EXPECT_EQ(paths, step.paths);
    // An error is expected exactly when no catalogue is.
    EXPECT_EQ(error.empty(), !step.paths.empty()) << error;
    for (size_t i = 0; i < catalogue.size(); ++i) {
      // sceneWithLevels puts one level in each group, so entry i is group i + 1, sub-level 1.
      EXPECT_EQ(catalogue[i].group, static_cast<int>(i) + 1);
      EXPECT_EQ(catalogue[i].subLevel, 1);
      EXPECT_EQ(catalogue[i].type, "DressUp");
    }
  }
}

// The catalogue is read from the scene's text, and is the one its objects give when built, for the
// forms a level row takes.
TEST_F(CatalogueTest, ReadFromTheTextItIsTheOneTheBuiltSceneGives) {
  // The game manager's groups and the objects after it, as the scene's text.
  const auto scene = [](const std::string& groups, const std::string& objects) {
    // An object made from a template stands before the manager, so every case also has to get past
    // one to reach the groups.
    return R"({"objects": [{"name": "Sound", "template": "catalogue_sound"}, {"name": "GameManager", "components": [{"type": "GameManager", "Levels": [)" +
           groups + "]}]}, " + objects + "]}";
  };
  // Only the components member, without braces, so that each case can put it in an object with its
  // own name and place.
  const std::string level = R"("components": [{"type": "LevelProperties", "Path": "levels/a", "_LevelType": "Cake", "Ending": "simple"}])";
  write(R"({"name": "Sound"})", "catalogue_sound.json");
  write(R"({"name": "Row", "active": false, )" + level + "}", "catalogue_level.json");
  struct Case {
    const char* form;
    std::string text;
    std::vector<std::string> rows;  // none: no catalogue
  };
  // Numbers come from a level's place in the manager's lists, not in the object tree: L1, listed
  // again in the second group, is also 2.1. A null row still takes its number, so the level after
  // it is 1.2. Left-out fields show the defaults, and one bad ending or reference refuses the
  // whole catalogue.
  const Case cases[] = {
      {"rows in groups",
       scene(R"({"Levels": [{"ref": "Levels/G1/L1:LevelProperties"}, {"ref": "Levels/G1/L2:LevelProperties"}]}, {"Levels": [{"ref": "Levels/G1/L1:LevelProperties"}]})",
             R"({"name": "Levels", "children": [{"name": "G1", "children": [{"name": "L1", )" + level +
                 R"(}, {"name": "L2", "components": [{"type": "LevelProperties", "Path": "levels/b", "_LevelType": "Ring", "Ending": "KissOnly"}]}]}]})"),
       {"1.1 Cake simple levels/a", "1.2 Ring KissOnly levels/b", "2.1 Cake simple levels/a"}},
      {"fields left out",
       scene(R"({"Levels": [{"ref": "L:LevelProperties"}]})", R"({"name": "L", "components": [{"type": "LevelProperties"}]})"),
       {"1.1 DressUp StairsEnding "}},
      {"an empty row", scene(R"({"Levels": [null, {"ref": "L:LevelProperties"}]})", R"({"name": "L", )" + level + "}"),
       {"1.1   ", "1.2 Cake simple levels/a"}},
      {"a name two objects have, the level under the second",
       scene(R"({"Levels": [{"ref": "Levels/L:LevelProperties"}]})",
             R"({"name": "Levels", "children": [{"name": "Other"}]}, {"name": "Levels", "children": [{"name": "L", )" + level + "}]}"),
       {"1.1 Cake simple levels/a"}},
      {"a level inside a template",
       scene(R"({"Levels": [{"ref": "Levels/Row:LevelProperties"}]})",
             R"({"name": "Levels", "children": [{"name": "Row", "template": "catalogue_level"}]})"),
       {"1.1 Cake simple levels/a"}},
      {"an ending no level has",
       scene(R"({"Levels": [{"ref": "L:LevelProperties"}]})",
             R"({"name": "L", "components": [{"type": "LevelProperties", "Ending": "Elopement"}]})"),
       {}},
      {"a reference to nothing", scene(R"({"Levels": [{"ref": "Nowhere:LevelProperties"}]})", R"({"name": "L"})"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    write(c.text);
    std::string error;
    EXPECT_EQ(rowsOf(ReadCatalogue(error)), c.rows);
    EXPECT_EQ(error.empty(), !c.rows.empty()) << error;
    // The built scene is held to the same expected rows, so a form that only one of the two
    // readings accepts fails here.
    EXPECT_EQ(builtRows(), c.rows);
  }
}

// The game's own gameplay scene reads the same from its text as built.
TEST(GameCatalogueTest, TheGameplaySceneReadsTheSameFromItsTextAsBuilt) {
  platform::Log::SetEchoOff();
  std::string error;
  const std::vector<std::string> rows = rowsOf(ReadCatalogue(error));
  EXPECT_TRUE(error.empty()) << error;
  // Without this, two empty readings would pass as equal.
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(rows, builtRows());
}

}  // namespace
}  // namespace app
