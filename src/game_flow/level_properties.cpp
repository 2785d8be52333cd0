/*
 * Loads a sub-level's track content on demand and reorders a group of sub-levels from a digit
 * string. Spawn clears earlier content, activates the object, hands its level type to the game
 * manager and starts the load, which puts the new content under this object and keeps it in obj.
 * Reordering rewrites only the group's list of references, so it affects later lookups by index.
 */
#include "game_flow/level_properties.h"

#include "game_flow/game_manager.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/content/resources.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

void LevelProperties::Reflect(FieldVisitor& v) {
  v("InitCash", InitCash);
  v("Path", Path);
  v("StartingPosition", StartingPosition);
  v("_LevelType", _LevelType);
  v("WeddingEnv", WeddingEnv);
  v("CakeIndex", CakeIndex);
  v("ClothIndex", ClothIndex);
  v("RoadTexture", RoadTexture);
  v("Ending", Ending);
  v("obj", obj);
}

void LevelProperties::Spawn() {
  removeContent();
  gameObject()->SetActive(true);
  if (GameManager* manager = GameManager::Instance()) manager->_LevelType = _LevelType;
  StartSequence("loadContent", loadContent());
}

void LevelProperties::removeContent() {
  if (obj) DestroyImmediate(obj.get());
  obj = nullptr;
}

Sequence LevelProperties::loadContent() {
  // The extension is dropped before the lookup: "Tracks/A.prefab" becomes "Tracks/A", and a path
  // without a dot stays whole.
  Path = Path.substr(0, Path.find('.'));
  std::shared_ptr<ResourceRequest> request = Resources::LoadAsync(Path);
  while (!request->isDone) co_await NextFrame();
  if (!request->asset) co_return;  // the sub-level simply has no track content
  obj = Instantiate(request->asset, transform());
}

void levelData::Reflect(FieldVisitor& v) {
  v("Levels", Levels);
  v("tempData", tempData);
  v("ParseData", ParseData);
}

void levelData::Parse(const std::string& levelOrder) {
  ParseData.assign(levelOrder.size(), 0);
  for (size_t i = 0; i < levelOrder.size(); ++i) {
    char c = levelOrder[i];
    // A character that is not a digit stands for its own position: "2x0" gives 2, 1, 0.
    ParseData[i] = (c >= '0' && c <= '9') ? c - '0' : static_cast<int>(i);
  }
}

void levelData::Fix_Level_Order(const std::string& levelOrder) {
  if (levelOrder.empty()) return;
  Parse(levelOrder);
  // Each order indexes the authored list, so repeating "201" on A, B, C gives C, A, B both times.
  if (!snapshotTaken_) {
    tempData = Levels;
    snapshotTaken_ = true;
  }
  const int n = static_cast<int>(Levels.size());
  for (int i = 0; i < static_cast<int>(ParseData.size()); ++i) {
    if (i < n && ParseData[i] < n) Levels[i] = tempData[ParseData[i]];
  }
}

const char* LevelTypeName(LevelProperties::LevelType type) {
  // The value is used as an index, so the names in the header must keep the enum's order.
  return EnumNames<LevelProperties::LevelType>::names[static_cast<int>(type)].data();
}

const char* EndingName(LevelProperties::endingStyle ending) {
  return EnumNames<LevelProperties::endingStyle>::names[static_cast<int>(ending)].data();
}

AISLE_REGISTER_COMPONENT(LevelProperties)

}  // namespace game
