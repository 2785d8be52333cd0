/*
 * Checks the level map: which chunks it shows for the saved progress, how it times its camera, the
 * next chunk and the bride's walk, and how it corrects progress that lies off the map. The map
 * tests save progress in GameData, build a map in code and run a first frame; the map sets itself
 * up from that progress, and the rest is read at later times on the simulated clock. Smaller tests
 * cover the walker's rotation, a chunk's decoration and the level label.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "game_flow/level_id_text.h"
#include "game_flow/level_map.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/maths/random.h"
#include "platform/scene/waypoint_path.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"

namespace game {
namespace {

using namespace platform;

// A map of two groups, the first of four chunks and the second of two, each chunk 2 units further
// along x with a straight path from the chunk before; the bride and the map camera.
struct LevelMapTest : ::testing::Test {
  // Members are destroyed in reverse order, so the store outlives both the scope that lends it to
  // Prefs and the world declared after it.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  World world;
  FrameLoop loop{world, 0.1};
  std::vector<std::vector<LevelChunk*>> chunks;
  MoveOnPath* bride = nullptr;
  GameObject* camera = nullptr;

  // The caller saves the progress first and runs a frame afterwards; until that frame the map has
  // not been set up. Positions run on across the groups: the chunks end at x = 0, 2, 4 and 6, then
  // at 8 and 10. This appends to chunks, so a second map in one test needs that list cleared
  // first.
  LevelSelectionController* makeMap() {
    LevelSelectionController* map = world.CreateObject("LevelSelection")->AddComponent<LevelSelectionController>();
    float x = 0;
    for (int count : {4, 2}) {
      LvlsManager group;
      chunks.emplace_back();
      for (int c = 0; c < count; ++c) {
        GameObject* object = world.CreateObject("Chunk");
        LevelChunk* chunk = object->AddComponent<LevelChunk>();
        chunk->paths = object->AddComponent<WaypointPath>();
        chunk->paths->points = {{x - 2, 0, 0}, {x, 0, 0}};
        chunk->Plate = world.CreateObject("Plate");
        chunk->Obj = world.CreateObject("Obj");
        group.chunks.emplace_back(chunk);
        chunks.back().push_back(chunk);
        x += 2;
      }
      map->lvls.push_back(group);
    }
    bride = world.CreateObject("Bride")->AddComponent<MoveOnPath>();
    map->player = bride;
    camera = world.CreateObject("MapCamera");
    map->Camera = camera;
    return map;
  }

  static bool shown(const LevelChunk* chunk) { return chunk->Plate->activeSelf() && chunk->Obj->activeSelf(); }
  // Not the opposite of shown: a chunk with just one of its two objects active is neither, and
  // fails both checks.
  static bool hidden(const LevelChunk* chunk) { return !chunk->Plate->activeSelf() && !chunk->Obj->activeSelf(); }
};

TEST_F(LevelMapTest, ShowsTheDoneChunksAndPopsUpTheNextOne) {
  GameData::SetLevelNo(0);
  GameData::SetSubLevelNo(2);
  LevelSelectionController* map = makeMap();
  loop.frames(1);
  EXPECT_EQ(map->tempCycleIndex, 0);
  EXPECT_EQ(map->_chunk.get(), chunks[0][2]);
  EXPECT_TRUE(shown(chunks[0][0]));
  EXPECT_TRUE(shown(chunks[0][1]));
  EXPECT_TRUE(hidden(chunks[0][2]));
  EXPECT_TRUE(hidden(chunks[0][3]));
  EXPECT_TRUE(hidden(chunks[1][0]));
  EXPECT_FALSE(camera->activeSelf());
  EXPECT_EQ(bride->path.get(), chunks[0][2]->paths.get());
  EXPECT_EQ(bride->transform()->position(), Vec3(2, 0, 0));  // the first point of her path

  loop.frames(6);  // the camera shows half a second in
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_TRUE(hidden(chunks[0][2]));
  // With the frames above this makes 27 of 0.1 s, or 2.7 s, just past the moment at which the
  // chunk appears.
  loop.frames(20);  // the chunk pops up two and a half seconds in
  EXPECT_TRUE(shown(chunks[0][2]));
  EXPECT_TRUE(hidden(chunks[0][3]));
  EXPECT_TRUE(hidden(chunks[1][0]));
}

TEST_F(LevelMapTest, TheBrideWalksHerPathInFiveSecondsAfterTheMapStarts) {
  GameData::SetLevelNo(1);
  GameData::SetSubLevelNo(1);
  LevelSelectionController* map = makeMap();
  loop.frames(1);
  EXPECT_EQ(map->_chunk.get(), chunks[1][1]);
  for (LevelChunk* chunk : chunks[0]) EXPECT_TRUE(shown(chunk));
  EXPECT_TRUE(shown(chunks[1][0]));
  // If a repeated call took effect, the one made half way through the walk would send her back to
  // the start of the path, and the last check would not find her near 10.
  map->Set();  // a second call in the same scene changes nothing
  loop.until([&] { return world.clock().time >= 2.5 + 0.2 + 2.5; }, 10);
  map->Set();
  EXPECT_NEAR(bride->transform()->position().x, 9.0f, 0.1f);  // half way from 8 to 10
  // The walk covers 2 units in 5 s, about 0.04 per frame at an even pace, so the tolerance of 0.1
  // leaves room for a frame or two of rounding.
  loop.until([&] { return world.clock().time >= 2.5 + 0.2 + 5.0 - 0.05; }, 10);
  EXPECT_NEAR(bride->transform()->position().x, 10.0f, 0.1f);
}

TEST_F(LevelMapTest, ProgressPastTheMapOrItsGroupIsBroughtBackOnIt) {
  struct Case {
    int levelNo, subLevelNo;
    int groupAfter, subAfter;  // -1: any group of the map
  };
  // Group 7 is past the map, so one of its two groups is accepted. Sub-level 5 of group 1 comes
  // back to 1, the last of its two chunks, and -3 comes back to 0.
  const Case cases[] = {{7, 0, -1, -1}, {1, 5, 1, 1}, {0, -3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levelNo) + "." + std::to_string(c.subLevelNo));
    // A fixed seed makes the replacement group the same on each run.
    Random::Seed(3);
    GameData::SetLevelNo(c.levelNo);
    GameData::SetSubLevelNo(c.subLevelNo);
    chunks.clear();
    LevelSelectionController* map = makeMap();
    loop.frames(1);
    if (c.groupAfter >= 0) {
      EXPECT_EQ(GameData::LevelNo(), c.groupAfter);
      EXPECT_EQ(GameData::SubLevelNo(), c.subAfter);
    } else {
      EXPECT_GE(GameData::LevelNo(), 0);
      EXPECT_LT(GameData::LevelNo(), 2);
    }
    EXPECT_EQ(map->tempCycleIndex, GameData::LevelNo());
    EXPECT_EQ(map->_chunk.get(), chunks[static_cast<size_t>(GameData::LevelNo())][static_cast<size_t>(GameData::SubLevelNo())]);
    // The old map goes before the next round builds another. Its chunks stay in the world, but the
    // new map refers to its own.
    world.Destroy(map->gameObject());
    loop.frames(1);
  }
}

TEST_F(LevelMapTest, TheWalkerOnlyEverTurnsAboutTheVerticalAxis) {
  MoveOnPath* walker = world.CreateObject("Walker")->AddComponent<MoveOnPath>();
  // The tilt of 30 and the roll of 10 must vanish within one frame while the heading of 45 stays.
  walker->transform()->setEulerAngles({30, 45, 10});
  loop.frames(1);
  const Vec3 euler = walker->transform()->eulerAngles();
  EXPECT_NEAR(euler.x, 0, 1e-3);
  EXPECT_NEAR(euler.y, 45, 1e-3);
  EXPECT_NEAR(euler.z, 0, 1e-3);
}

TEST_F(LevelMapTest, AChunkTakesItsLastChildAsItsDecoration) {
  LevelChunk* chunk = world.CreateObject("Chunk")->AddComponent<LevelChunk>();
  for (const char* name : {"Tile", "Plate", "Gift"}) world.CreateObject(name)->transform()->SetParent(chunk->transform());
  // The children have to be attached before this call. Position decides, not the name: Gift comes
  // after Tile and Plate.
  chunk->fix();
  ASSERT_TRUE(chunk->Obj);
  EXPECT_EQ(chunk->Obj->name(), "Gift");
}

TEST_F(LevelMapTest, TheLevelLabelShowsTwoDigitsUpToNine) {
  struct Case {
    int visibleLevelId, offset;
    const char* text;
  };
  // The number shown is the id plus the offset plus one, padded to two digits: 8 gives 09, 8 with
  // offset 1 gives 10, and 120 gives 121 uncut.
  const Case cases[] = {{0, 0, "LEVEL 01"}, {8, 0, "LEVEL 09"}, {9, 0, "LEVEL 10"}, {8, 1, "LEVEL 10"}, {120, 0, "LEVEL 121"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameData::SetVisibleLevelId(c.visibleLevelId);
    GameObject* object = world.CreateObject("Level");
    Text* text = object->AddComponent<Text>();
    LevelId_Text* label = object->AddComponent<LevelId_Text>();
    label->PreString = "LEVEL ";
    label->offset = c.offset;
    label->txt = text;
    label->OnEnable();  // as a scene load enables it, with its fields set
    EXPECT_EQ(text->text, c.text);
  }
}

}  // namespace
}  // namespace game
