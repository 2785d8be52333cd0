#include "app/catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/log.h"

namespace app {
namespace {

// A gameplay scene of its own: a game manager whose groups list the levels of the given paths,
// one sub-level each.
std::string sceneWithLevels(const std::vector<std::string>& paths) {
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

struct CatalogueTest : ::testing::Test {
  std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-catalogue-" + std::to_string(::getpid()));

  CatalogueTest() {
    std::filesystem::create_directories(assets / "scenes");
    platform::Content::SetAssetsRoot(assets);
    platform::Log::SetEchoOff();
  }
  ~CatalogueTest() override {
    platform::Content::SetAssetsRoot({});
    std::filesystem::remove_all(assets);
  }
  void write(const std::string& text) { std::ofstream(assets / "scenes/GamePlay.json") << text; }
};

// Read again and again in one process, the catalogue is always the one the file holds now.
TEST_F(CatalogueTest, ReadAgainItFollowsTheGameplaySceneAsItChanges) {
  struct Step {
    std::string scene;
    std::vector<std::string> paths;  // none: no catalogue
  };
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
    EXPECT_EQ(error.empty(), !step.paths.empty()) << error;
    for (size_t i = 0; i < catalogue.size(); ++i) {
      EXPECT_EQ(catalogue[i].group, static_cast<int>(i) + 1);
      EXPECT_EQ(catalogue[i].subLevel, 1);
      EXPECT_EQ(catalogue[i].type, "DressUp");
    }
  }
}

}  // namespace
}  // namespace app
