/*
 * Steps the stored level position forward or back, then loads the scene just before the active one
 * in the build order. The group size comes from the live GameManager, while the position itself is
 * read and written through GameData, so the step outlasts the scene change.
 */
#include "game_flow/demo.h"

#include <algorithm>

#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "platform/content/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"

namespace game {

using namespace platform;

namespace {

// Sub-levels of the group being played.
int subLevelsOfCurrentGroup() {
  GameManager* manager = GameManager::Instance();
  // Without a manager or a valid group the count is 0, which makes Next move straight on to the
  // following group.
  if (!manager || manager->LvlIndex < 0 || manager->LvlIndex >= static_cast<int>(manager->Levels.size())) return 0;
  return static_cast<int>(manager->Levels[static_cast<size_t>(manager->LvlIndex)].Levels.size());
}

}  // namespace

void Demo::Awake() {
  if (!GameManager::DevelopmentBuild) gameObject()->SetActive(false);
}

void Demo::Next() {
  // With three sub-levels, 0 and 1 step up by one; from 2 the group number rises and the sub-level
  // restarts at 0.
  if (GameData::SubLevelNo() < subLevelsOfCurrentGroup() - 1) {
    GameData::SetSubLevelNo(GameData::SubLevelNo() + 1);
  } else {
    GameData::SetLevelNo(GameData::SaturatingAdd(GameData::LevelNo(), 1));
    GameData::SetVisibleLevelId(GameData::SaturatingAdd(GameData::VisibleLevelId(), 1));
    GameData::SetSubLevelNo(0);
  }
  Reset();
}

void Demo::Previous() {
  if (GameData::SubLevelNo() > 0) {
    GameData::SetSubLevelNo(GameData::SubLevelNo() - 1);
  } else if (GameData::LevelNo() > 0) {  // at the very first level it stays there
    GameData::SetLevelNo(GameData::LevelNo() - 1);
    GameData::SetVisibleLevelId(GameData::SaturatingAdd(GameData::VisibleLevelId(), -1));
    GameData::SetSubLevelNo(std::max(0, subLevelsOfCurrentGroup() - 1));
  }
  Reset();
}

void Demo::Reset() {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadScene(scenes.activeIndex() - 1);
}

AISLE_REGISTER_COMPONENT(Demo)
AISLE_SCENE_METHOD(Demo, Next)
AISLE_SCENE_METHOD(Demo, Previous)
AISLE_SCENE_METHOD(Demo, Reset)

}  // namespace game
