#pragma once
// The level catalogue. Every sub-level of the gameplay scene is an inactive object carrying a
// LevelProperties; the game manager holds them in groups (levelData) and spawns one per scene load.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class LevelProperties : public platform::Component {
  AISLE_COMPONENT(LevelProperties)

 public:
  enum class LevelType { DressUp, FitFat, Cake, Ring, Car, GroomMakeover, Bestie, Env_Decore };
  enum class endingStyle { StairsEnding, IdleGameEnding, simple, KissOnly, BestieEnding };

  int InitCash = 0;
  std::string Path;  // content template in the resources folder; cut at its first "." on load
  platform::Ref<platform::Transform> StartingPosition;
  LevelType _LevelType = LevelType::DressUp;
  bool WeddingEnv = false;
  int CakeIndex = 0;
  int ClothIndex = 0;
  std::string RoadTexture;  // texture name put on the shared track material
  endingStyle Ending = endingStyle::StairsEnding;
  platform::Ref<platform::GameObject> obj;  // the loaded content, or none

  void Reflect(platform::FieldVisitor& v) override;

  // Makes this sub-level the live one and starts loading its content in the background.
  void Spawn();

 private:
  platform::Sequence loadContent();
  void removeContent();
};

// One level group: its sub-levels in play order, reorderable by a remote order string.
struct levelData {
  std::vector<platform::Ref<LevelProperties>> Levels;
  std::vector<platform::Ref<LevelProperties>> tempData;  // authored order, kept from the first reorder
  std::vector<int> ParseData;

  void Reflect(platform::FieldVisitor& v);

  void Fix_Level_Order(const std::string& levelOrder);
  void Parse(const std::string& levelOrder);

 private:
  bool snapshotTaken_ = false;
};

const char* LevelTypeName(LevelProperties::LevelType type);
const char* EndingName(LevelProperties::endingStyle ending);

}  // namespace game

AISLE_ENUM_NAMES(game::LevelProperties::LevelType, "DressUp", "FitFat", "Cake", "Ring", "Car", "GroomMakeover",
                 "Bestie", "Env_Decore")
AISLE_ENUM_NAMES(game::LevelProperties::endingStyle, "StairsEnding", "IdleGameEnding", "simple", "KissOnly",
                 "BestieEnding")
