#include "app/catalogue.h"

#include "platform/content/content.h"
#include "platform/content/json_text.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"
#include "platform/core/world.h"

namespace app {

CatalogueEntry CatalogueEntryOf(int group, int subLevel, const game::LevelProperties* level) {
  CatalogueEntry entry{group, subLevel, "", "", ""};
  if (level) {
    entry.type = game::LevelTypeName(level->_LevelType);
    entry.ending = game::EndingName(level->Ending);
    entry.path = level->Path;
  }
  return entry;
}

std::vector<CatalogueEntry> CatalogueOf(const game::GameManager& manager) {
  std::vector<CatalogueEntry> entries;
  for (size_t g = 0; g < manager.Levels.size(); ++g) {
    const auto& group = manager.Levels[g].Levels;
    for (size_t s = 0; s < group.size(); ++s) {
      entries.push_back(CatalogueEntryOf(static_cast<int>(g) + 1, static_cast<int>(s) + 1, group[s].get()));
    }
  }
  return entries;
}

namespace {

constexpr const char* kGamePlayScene = "scenes/GamePlay.json";

// The catalogue is read from the gameplay scene's file without playing it: its objects are built
// in a world of their own and never wake, so nothing of the game runs and nothing reaches a run.
std::vector<CatalogueEntry> readFromScene(std::string& error) {
  platform::World world;
  if (std::optional<platform::ContentError> refused = platform::Content::ReadScene(world, kGamePlayScene)) {
    error = "the gameplay scene could not be loaded";
    return {};
  }
  game::GameManager* manager = world.FindObjectOfType<game::GameManager>(true);
  if (!manager) {
    error = "the gameplay scene has no game manager";
    return {};
  }
  return CatalogueOf(*manager);
}

// The last catalogue read, with the file and the text it was read from. A process that plays one
// level after another (the benchmarks, a test) reads the file each time, but builds its objects
// again only when the text changed; templates are kept by path, as the loader keeps them.
struct ReadCatalogueOf {
  std::string file;
  std::string text;
  std::vector<CatalogueEntry> entries;
};

}  // namespace

std::vector<CatalogueEntry> ReadCatalogue(std::string& error) {
  static ReadCatalogueOf last;
  const std::string file = (platform::Content::AssetsRoot() / kGamePlayScene).string();
  std::string why;
  std::optional<std::string> text = platform::JsonText::ReadFile(file, why);
  if (text && !last.entries.empty() && last.file == file && last.text == *text) return last.entries;
  std::vector<CatalogueEntry> entries = readFromScene(error);
  if (text && !entries.empty()) last = ReadCatalogueOf{file, std::move(*text), entries};
  return entries;
}

int CataloguePosition(const std::vector<CatalogueEntry>& catalogue, int group, int subLevel) {
  int position = 0;
  for (const CatalogueEntry& entry : catalogue) {
    if (entry.group == group && entry.subLevel == subLevel) return position;
    ++position;
  }
  return position;
}

}  // namespace app
