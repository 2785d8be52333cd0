#pragma once
// The level catalogue as the gameplay scene holds it: group by group, sub-level by sub-level.

#include <string>
#include <vector>

namespace game {
class GameManager;
}

namespace app {

struct CatalogueEntry {
  int group = 0;     // counted from 1
  int subLevel = 0;  // counted from 1
  std::string type;
  std::string ending;
  std::string path;
};

std::vector<CatalogueEntry> CatalogueOf(const game::GameManager& manager);

// Loads the gameplay scene in a throw-away session and reads its catalogue; empty with `error` set
// when the scene cannot be loaded or has no game manager.
std::vector<CatalogueEntry> ReadCatalogue(std::string& error);

// The entry's place in play order counted from 0 (the number of levels before it).
int CataloguePosition(const std::vector<CatalogueEntry>& catalogue, int group, int subLevel);

}  // namespace app
