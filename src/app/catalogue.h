#pragma once
// The level catalogue as the gameplay scene holds it: group by group, sub-level by sub-level.

#include <string>
#include <vector>

namespace game {
class GameManager;
class LevelProperties;
}

namespace app {

struct CatalogueEntry {
  int group = 0;     // counted from 1
  int subLevel = 0;  // counted from 1
  std::string type;
  std::string ending;
  std::string path;
};

// The entry of the sub-level at (group, subLevel), both counted from 1; type, ending and path stay
// empty without a level.
CatalogueEntry CatalogueEntryOf(int group, int subLevel, const game::LevelProperties* level);
std::vector<CatalogueEntry> CatalogueOf(const game::GameManager& manager);

// Reads the catalogue from the gameplay scene's file without playing it: from the text of the
// scene's own objects, else (a level in a template, say) from its objects built in a world of their
// own where nothing wakes. Empty with `error` set when the scene cannot be loaded or has no game
// manager.
std::vector<CatalogueEntry> ReadCatalogue(std::string& error);

// The entry's place in play order counted from 0 (the number of levels before it).
int CataloguePosition(const std::vector<CatalogueEntry>& catalogue, int group, int subLevel);

}  // namespace app
