/*
 * Drives the game manager through a small gameplay scene and checks level choice, completion,
 * failure, keys and the analytics sent on the way. The fixture writes three scene files to a
 * temporary folder and points the content root, device and services at test versions. A test seeds
 * the store, calls `play()` to load the scene, may tap to start the run, then calls the manager
 * and reads back the store, the screens' active flags and the recorded events. Scene loads are
 * requested during a call and take effect in a later frame, so tests step the loop before they
 * look at the active scene.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_flow/fail_screen.h"
#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "pickups/key_bar.h"
#include "platform/content/content.h"
#include "platform/outside/device.h"
#include "platform/ui/event_system.h"
#include "platform/core/game_object.h"
#include "platform/outside/outside_services.h"
#include "platform/content/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"
#include "platform/core/world.h"

namespace game {
namespace {

using namespace platform;

// A gameplay scene without a player: two groups of levels (two sub-levels, then one), the screens,
// the touch area, the fail screen and a key bar of three icons.
constexpr const char* kGamePlay = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager",
    "Levels": [{"Levels": [{"ref": "Levels/G1L1:LevelProperties"}, {"ref": "Levels/G1L2:LevelProperties"}]},
               {"Levels": [{"ref": "Levels/G2L1:LevelProperties"}]}],
    "MainMenuScreen": {"ref": "Canvas/MainMenu"}, "GamePlayScreen": {"ref": "Canvas/GamePlay"},
    "LevelCompleteScreen": {"ref": "Canvas/LevelComplete"}, "IdleGameScreen": {"ref": "Canvas/Idle"},
    "LevelFailScreen": {"ref": "Canvas/Fail:FailScreen"}, "TouchFeild": {"ref": "Canvas/Touch"},
    "Upgrading": {"ref": "Canvas/Upgrading"}, "ChestBox": {"ref": "Canvas/Chest"},
    "m_Keybar": {"ref": "Canvas/Keys:KeyBar"}}]},
  {"name": "Levels", "children": [
    {"name": "G1L1", "active": false, "components": [{"type": "LevelProperties", "Path": "levels/none"}]},
    {"name": "G1L2", "active": false, "components": [{"type": "LevelProperties", "Path": "levels/none"}]},
    {"name": "G2L1", "active": false, "components": [{"type": "LevelProperties", "Path": "levels/none"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Touch", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                     {"type": "Image"}, {"type": "FixedTouchField"}]},
    {"name": "MainMenu"}, {"name": "GamePlay", "active": false}, {"name": "LevelComplete", "active": false},
    {"name": "Idle"}, {"name": "Upgrading"}, {"name": "Chest", "active": false},
    {"name": "Fail", "active": false, "components": [{"type": "FailScreen",
       "VideoBtnTxt": {"ref": "Canvas/Fail/Revive:Text"}, "TitleTxt": {"ref": "Canvas/Fail/Title:Text"}}],
     "children": [{"name": "Revive", "components": [{"type": "Text"}]},
                  {"name": "Title", "components": [{"type": "Text"}]}]},
    {"name": "Keys", "components": [{"type": "KeyBar",
       "keys": [{"ref": "Canvas/Keys/K1"}, {"ref": "Canvas/Keys/K2"}, {"ref": "Canvas/Keys/K3"}]}],
     "children": [{"name": "K1"}, {"name": "K2"}, {"name": "K3"}]}]}
]})";

struct GameManagerTest : ::testing::Test {
  // The process id keeps test processes that run side by side out of each other's files.
  std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-manager-" + std::to_string(::getpid()));
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  TestDevice device;
  World world;
  FrameLoop loop{world, 0.02};
  SceneManager& scenes = world.system<SceneManager>();

  GameManagerTest() {
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes/Splash.json") << R"({"objects": []})";
    std::ofstream(assets / "scenes/Menu.json") << R"({"objects": [{"name": "Map"}]})";
    std::ofstream(assets / "scenes/GamePlay.json") << kGamePlay;
    Content::SetAssetsRoot(assets);
    // Templates cached by an earlier test would otherwise be used in place of the files just
    // written.
    Content::ClearTemplateCache();
    Devices::Use(&device);
    Services::Start({});
    Screen::setSize(1080, 1920);
    // Static state that outlives a test, unlike the fixture's store.
    GameData::Temp_Coins() = 0;
  }
  // Runs before the members are destroyed, so the global device pointer is dropped while `device`
  // still exists.
  ~GameManagerTest() override {
    Services::Stop();
    Devices::Use(nullptr);
    Content::SetAssetsRoot({});
    Content::ClearTemplateCache();
    std::filesystem::remove_all(assets);
  }

  // Saved values must be in the store before this call, because the manager chooses its level as
  // the scene starts. The load is counted in `scenes.loads()`, and a test that calls this again
  // has to use the newly returned manager.
  GameManager& play() {
    EXPECT_TRUE(scenes.LoadNow(2));
    loop.frames(1);
    GameManager* manager = GameManager::Instance();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }
  void tap() {
    // The middle of the 1080-wide screen; the touch area is anchored to the whole canvas, so the
    // press lands on it.
    world.system<EventSystem>().PointerDown({540, 900});
    loop.frames(2);
    world.system<EventSystem>().PointerUp({540, 900});
    loop.frames(2);
  }
  std::vector<std::string> events() const {
    std::vector<std::string> texts;
    for (const AnalyticsRecord& r : Services::Analytics().Records()) texts.push_back(r.service + " " + r.payload);
    return texts;
  }
  // A custom "GameData" event {"LVL_n":"status"} (its parameter text sits quoted in the payload).
  bool custom(const std::string& level, const std::string& status) const {
    // The parameters are JSON inside a JSON string, so their quotes carry a backslash: for LVL_1
    // and Start the text sought is \"LVL_1\":\"Start\".
    const std::string parameters = "\\\"" + level + "\\\":\\\"" + status + "\\\"";
    for (const std::string& e : events()) {
      if (e.starts_with("metrics") && e.find("\"GameData\"") != std::string::npos &&
          e.find(parameters) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  bool progression(const std::string& level, const std::string& status) const {
    for (const std::string& e : events()) {
      if (e.starts_with("progression") && e.find("\"status\":\"" + status + "\"") != std::string::npos &&
          e.find("\"name\":\"" + level + "\"") != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // A level event goes out twice, as a custom event and as a progression event, and both must be
  // found. The search covers all records since the services were started.
  bool sent(const std::string& level, const std::string& status) const {
    return custom(level, status) && progression(level, status);
  }
  // Reads the object's own flag and not its parents'; an empty reference counts as not shown.
  static bool shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }
};

TEST_F(GameManagerTest, AFreshInstallPlaysTheFirstLevelAndTheFirstTouchStartsTheRunOnce) {
  GameManager& manager = play();
  EXPECT_EQ(manager.LvlIndex, 0);
  EXPECT_EQ(manager.CurrentLevel()->gameObject()->name(), "G1L1");
  EXPECT_TRUE(manager.CurrentLevel()->gameObject()->activeSelf());
  EXPECT_FALSE(manager.Levels[0].Levels[1]->gameObject()->activeSelf());
  EXPECT_TRUE(shown(manager.MainMenuScreen));
  // The scene file leaves this screen active, so the manager must have switched it off.
  EXPECT_FALSE(shown(manager.IdleGameScreen));
  EXPECT_FALSE(FixedTouchField::Flag);

  tap();
  EXPECT_TRUE(FixedTouchField::Flag);
  EXPECT_FALSE(shown(manager.MainMenuScreen));
  EXPECT_TRUE(shown(manager.GamePlayScreen));
  EXPECT_FALSE(shown(manager.Upgrading));
  // Event labels count from 1 while the stored `VisibleLevelId` starts at 0.
  EXPECT_TRUE(sent("LVL_1", "Start"));

  const size_t before = events().size();
  tap();  // a second touch during the run starts nothing
  EXPECT_EQ(events().size(), before);
}

TEST_F(GameManagerTest, SavedLevelNumbersChooseTheLevelAndAreKeptInRange) {
  store->SetInt("LevelNo", 1);
  // `LevelNo` counts from 0, so 1 means the second group. Sub-level 7 does not exist there, and
  // the manager writes 0 back to the store.
  store->SetInt("SubLevelNo", 7);  // group 2 has one sub-level
  GameManager& manager = play();
  EXPECT_EQ(manager.LvlIndex, 1);
  EXPECT_EQ(GameData::SubLevelNo(), 0);
  EXPECT_EQ(manager.CurrentLevel()->gameObject()->name(), "G2L1");
}

TEST_F(GameManagerTest, PastTheEndOfTheCatalogueARandomGroupIsPlayed) {
  // The catalogue has two groups, so 9 lies past its end; the pick is random and can be checked
  // just for being 0 or 1.
  store->SetInt("LevelNo", 9);
  GameManager& manager = play();
  EXPECT_GE(manager.LvlIndex, 0);
  EXPECT_LT(manager.LvlIndex, 2);
  EXPECT_NE(manager.CurrentLevel(), nullptr);
}

TEST_F(GameManagerTest, ForceCompleteAdvancesThenReloadsOrGoesToTheMapOrOpensTheChest) {
  struct Case {
    int levelNo, subLevelNo, visible, keys;
    int wantLevelNo, wantSubLevelNo, wantVisible;
    std::string wantScene;
    bool wantChest;
  };
  // In the first group, sub-level 0 leads to 1, and 1 leads to the next group with the sub-level
  // back at 0. `VisibleLevelId` goes up by one in each row. The expected values differ from row to
  // row, so a Complete event left from an earlier row cannot satisfy the check.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 1, 1, "GamePlay", false},  // the very first level: the gameplay scene again
      {0, 1, 1, 0, 1, 0, 2, "Menu", false},      // the last sub-level of a group: the next group
      {1, 0, 2, 0, 2, 0, 3, "Menu", false},
      {0, 0, 4, 3, 0, 1, 5, "GamePlay", true},   // three keys: the chest first, no scene load
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelNo * 100 + c.subLevelNo * 10 + c.keys);
    store->SetInt("LevelNo", c.levelNo);
    store->SetInt("SubLevelNo", c.subLevelNo);
    store->SetInt("VisibleLevelId", c.visible);
    store->SetInt("KeyVal", c.keys);
    GameManager& manager = play();
    // Taken after `play()`, so that its own load is not counted as one made by the completion.
    const size_t loads = scenes.loads().size();
    manager.ForceComplete();
    EXPECT_EQ(GameData::LevelNo(), c.wantLevelNo);
    EXPECT_EQ(GameData::SubLevelNo(), c.wantSubLevelNo);
    EXPECT_EQ(GameData::VisibleLevelId(), c.wantVisible);
    EXPECT_EQ(store->GetInt("CanShowDailyReward"), 1);
    EXPECT_TRUE(sent("LVL_" + std::to_string(c.wantVisible), "Complete"));
    EXPECT_GE(manager.TempTotalCash, 300);  // nothing picked up: a payout between 300 and 499
    EXPECT_LE(manager.TempTotalCash, 499);
    // Read before the frame runs: the load it carries out replaces the scene that `manager` and
    // its chest belong to.
    const bool chest = shown(manager.ChestBox);
    loop.frames(1);
    EXPECT_EQ(scenes.activeName(), c.wantScene);
    EXPECT_EQ(chest, c.wantChest);
    EXPECT_EQ(scenes.loads().size(), loads + (c.wantChest ? 0 : 1));
  }
}

// Level numbers at the int maximum, and a balance that would overflow, stay at the edge.
TEST_F(GameManagerTest, CompletionAtTheEdgeOfIntsRangeSaturates) {
  struct Case {
    const char* name;
    bool force;  // ForceComplete, else LvlComplete
  };
  for (const Case& c : {Case{"ForceComplete", true}, Case{"LvlComplete", false}}) {
    SCOPED_TRACE(c.name);
    store->SetInt("LevelNo", INT_MAX);
    store->SetInt("SubLevelNo", 0);
    store->SetInt("VisibleLevelId", INT_MAX);
    store->SetInt("KeyVal", 0);
    store->SetInt("Coins", 7);
    store->SetString("LevelOrder", "10");  // a remote order: completion takes the track coins back
    GameManager& manager = play();
    tap();
    EXPECT_TRUE(sent("LVL_" + std::to_string(INT_MAX), "Start"));
    // Taking back `INT_MIN` coins means adding 2147483648 to the 7 in the store, which would pass
    // int's maximum, so the balance must stop at `INT_MAX`.
    GameData::Temp_Coins() = INT_MIN;
    if (c.force) {
      manager.ForceComplete();
    } else {
      manager.LvlComplete();
    }
    EXPECT_EQ(GameData::LevelNo(), INT_MAX);
    EXPECT_EQ(GameData::VisibleLevelId(), INT_MAX);
    if (c.force) {
      EXPECT_EQ(GameData::Coins(), INT_MAX);
    }
    EXPECT_TRUE(sent("LVL_" + std::to_string(INT_MAX), "Complete"));
    // The static amount would otherwise carry over into the next round.
    GameData::Temp_Coins() = 0;
  }
}

// Completion writes the progress to the file at once: nothing waits for a later write, an
// auto-flush or the end of the run.
TEST_F(GameManagerTest, CompletionIsOnDiskAtOnce) {
  const std::filesystem::path file = assets / "save" / "store.sqlite3";
  for (bool force : {true, false}) {
    SCOPED_TRACE(force ? "ForceComplete" : "LvlComplete");
    std::filesystem::remove_all(file.parent_path());
    std::unique_ptr<KeyValueStore> onDisk = KeyValueStore::Open(file);
    // Without the delayed flush, the file can hold the progress just because the completion itself
    // wrote it.
    onDisk->SetAutoFlushDelay(std::nullopt);
    // Puts the file store in place of the fixture's in-memory one for this round. It is declared
    // after `onDisk` and so ends before that store is closed.
    Prefs::ScopedUse use{onDisk.get()};
    onDisk->SetInt("Marker", 1);  // written but not flushed: the completion takes it along
    GameManager& manager = play();
    tap();
    if (force) {
      manager.ForceComplete();
    } else {
      manager.LvlComplete();
    }
    // A second store on the same file, opened while the first is still open, so closing the first
    // cannot be what saved the data.
    std::unique_ptr<KeyValueStore> reader = KeyValueStore::Open(file);
    EXPECT_EQ(reader->GetInt("VisibleLevelId"), 1);
    // From level 0, sub-level 0, `ForceComplete` moves to sub-level 1, whereas `LvlComplete` moves
    // to the next group and leaves the sub-level alone.
    EXPECT_EQ(reader->GetInt("LevelNo"), force ? 0 : 1);
    EXPECT_EQ(reader->GetInt("SubLevelNo"), force ? 1 : 0);
    EXPECT_TRUE(reader->HasKey("Marker"));
  }
}

TEST_F(GameManagerTest, WithARemoteOrderCompletionTakesBackTrackCoinsAndShowsTheCompleteScreen) {
  // A level order in the store changes how `ForceComplete` ends: the 120 coins picked up become
  // the payout and leave the balance, 500 - 120 = 380, and the complete screen opens instead of a
  // scene load.
  store->SetString("LevelOrder", "10");
  store->SetInt("Coins", 500);
  GameManager& manager = play();
  GameData::Temp_Coins() = 120;
  manager.ForceComplete();
  EXPECT_EQ(manager.TempTotalCash, 120);
  EXPECT_EQ(GameData::Coins(), 380);
  EXPECT_TRUE(shown(manager.LevelCompleteScreen));
  loop.frames(1);
  // The one load is the one made by `play()`.
  EXPECT_EQ(scenes.loads().size(), 1u);
}

TEST_F(GameManagerTest, LvlCompleteAdvancesTheGroupAndShowsTheCompleteScreen) {
  store->SetInt("SubLevelNo", 1);
  GameManager& manager = play();
  tap();
  manager.LvlComplete();
  EXPECT_EQ(GameData::LevelNo(), 1);
  EXPECT_EQ(GameData::SubLevelNo(), 1);  // not changed
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_TRUE(GameData::IsLvlComplete());
  EXPECT_TRUE(shown(manager.LevelCompleteScreen));
  EXPECT_FALSE(shown(manager.GamePlayScreen));
  EXPECT_TRUE(sent("LVL_1", "Complete"));

  manager.NextLevel();
  // The completion has already raised `VisibleLevelId` to 1, so the label for the level ahead is
  // LVL_2.
  EXPECT_TRUE(custom("LVL_2", "Next"));
  loop.frames(1);
  // One load from `play()` and one from `NextLevel`.
  EXPECT_EQ(scenes.loads().size(), 2u);
  EXPECT_EQ(scenes.activeName(), "GamePlay");
}

TEST_F(GameManagerTest, FailureShowsTheCallersTextsAndReviveResumes) {
  GameManager& manager = play();
  tap();
  // The first text goes to the button and the second to the title.
  manager.LvlFail("Revive", "YOU FAILED");
  ASSERT_TRUE(manager.LevelFailScreen);
  EXPECT_TRUE(manager.LevelFailScreen->gameObject()->activeSelf());
  EXPECT_FALSE(shown(manager.GamePlayScreen));
  EXPECT_EQ(manager.LevelFailScreen->VideoBtnTxt->text, "Revive");
  EXPECT_EQ(manager.LevelFailScreen->TitleTxt->text, "YOU FAILED");
  EXPECT_TRUE(sent("LVL_1", "Fail"));

  // Leaving the fail screen this way resumes the same run: the gameplay screen returns and a
  // Revived event goes out, with no new Start needed.
  manager.LevelFailScreen->Skip();
  EXPECT_FALSE(manager.LevelFailScreen->gameObject()->activeSelf());
  EXPECT_TRUE(shown(manager.GamePlayScreen));
  EXPECT_TRUE(custom("LVL_1", "Revived"));
}

TEST_F(GameManagerTest, KeysPersistAndShowAtMostThreeIcons) {
  GameManager& manager = play();
  // One digit for each icon in the bar's order, so "110" means that the first two are lit.
  auto icons = [&] {
    std::string seen;
    for (const auto& key : manager.m_Keybar->keys) seen += key->activeSelf() ? '1' : '0';
    return seen;
  };
  EXPECT_EQ(icons(), "000");
  manager.SetKeys(2);
  EXPECT_EQ(store->GetInt("KeyVal"), 2);
  EXPECT_EQ(icons(), "110");
  // More keys than icons light all three and do not run past the end of the bar.
  manager.SetKeys(5);
  EXPECT_EQ(icons(), "111");
  manager.SetKeys(0);
  EXPECT_EQ(icons(), "000");
}

TEST(GameManagerSortrn, GateLabels) {
  // Unlike `GameData::Sortrn`, this one cuts the decimals off and moves to the next unit early:
  // 900 is already "0.9K", 950 stays "0.9K" and 999999 reads "0.9M", where the other gives
  // "1000K".
  const std::pair<int, const char*> cases[] = {{0, "0"},       {899, "899"},      {900, "0.9K"},
                                               {950, "0.9K"},  {1500, "1.5K"},    {12000, "12K"},
                                               {999999, "0.9M"}, {2000000000, "2B"}, {-50, "-50"}};
  for (auto [value, text] : cases) EXPECT_EQ(GameManager::Sortrn(value), text) << value;
}

}  // namespace
}  // namespace game
