/*
 * Runs SceneManager and Resources against small JSON files written to a temporary folder, which
 * the fixture makes the assets root and removes afterwards. Scenes are requested by index or name,
 * and frames are then stepped by hand through loop, because apart from LoadNow a request takes
 * effect only once a frame has run. Ref handles taken before a load show which objects outlived
 * it. The log tells how refused scenes and missing resources are reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/content/resources.h"
#include "platform/content/scene_manager.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Counts the objects that wake in each scene load, and keeps itself across loads when asked.
class Keeper : public Component {
  AISLE_COMPONENT(Keeper)

 public:
  bool keep = false;
  // Shared by all Keepers in the process, so the fixture sets it back to 0 before each test.
  static inline int awakened = 0;
  void Reflect(FieldVisitor& v) override { v("keep", keep); }
  void Awake() override {
    ++awakened;
    // Reads the value given in the scene file, so keep must be filled in through Reflect before
    // Awake runs.
    if (keep) DontDestroyOnLoad(gameObject());
  }
};
AISLE_REGISTER_COMPONENT(Keeper)

struct SceneManagerTest : ::testing::Test {
  // The process id keeps test processes running side by side out of each other's files.
  std::filesystem::path assets = std::filesystem::temp_directory_path() / ("aisle-scenes-" + std::to_string(::getpid()));
  // Declared before loop and scenes, which are initialised from it: members are built in this
  // order and destroyed in reverse.
  World world;
  FrameLoop loop{world, 0.1};
  SceneManager& scenes = world.system<SceneManager>();

  SceneManagerTest() {
    // An output file stream does not create folders, so these must exist before the first write.
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "resources/levels");
    write("scenes/Splash.json", R"({"objects": [{"name": "Init", "components": [{"type": "Keeper", "keep": true}]},
                                                 {"name": "Logo", "components": [{"type": "Keeper"}]}]})");
    write("scenes/Menu.json", R"({"objects": [{"name": "Map", "components": [{"type": "Keeper"}]}]})");
    // No component is registered as "Nothing", which makes this the scene that is refused.
    write("scenes/GamePlay.json", R"({"objects": [{"name": "Broken", "components": [{"type": "Nothing"}]}]})");
    write("resources/levels/one.json", R"({"name": "Track", "children": [{"name": "Finish"}]})");
    Content::SetAssetsRoot(assets);
    Keeper::awakened = 0;
  }
  ~SceneManagerTest() override {
    Content::SetAssetsRoot({});
    std::filesystem::remove_all(assets);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read straight after.
  void write(const std::string& path, const std::string& text) { std::ofstream(assets / path) << text; }
};

TEST_F(SceneManagerTest, LoadsByIndexKeepingOnlyTheMarkedObjects) {
  ASSERT_TRUE(scenes.LoadNow(0));
  EXPECT_EQ(scenes.activeName(), "Splash");
  EXPECT_EQ(Keeper::awakened, 2);
  // A Ref turns false once its object is destroyed, so these can still be asked after the load,
  // where a plain pointer would dangle.
  Ref<GameObject> init = world.Find("Init");
  Ref<GameObject> logo = world.Find("Logo");

  scenes.LoadScene(scenes.activeIndex() + 1);
  EXPECT_EQ(scenes.activeName(), "Splash");  // takes effect at the end of the frame
  loop.frames(1);
  EXPECT_EQ(scenes.activeName(), "Menu");
  EXPECT_EQ(scenes.activeIndex(), 1);
  EXPECT_TRUE(init);
  EXPECT_FALSE(logo);
  EXPECT_NE(world.Find("Map"), nullptr);
  EXPECT_EQ(scenes.loads(), (std::vector<std::string>{"Splash", "Menu"}));
}

TEST_F(SceneManagerTest, AsynchronousLoadWaitsForActivation) {
  ASSERT_TRUE(scenes.LoadNow(0));
  auto load = scenes.LoadSceneAsync(1);
  load->allowSceneActivation = false;
  loop.frames(3);
  // Progress stays at 0.9 however many frames pass while activation is held back; a caller waiting
  // for isDone would wait forever.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(scenes.activeName(), "Splash");
  load->allowSceneActivation = true;
  loop.frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_FALSE(load->failed);
  EXPECT_EQ(scenes.activeName(), "Menu");
}

TEST_F(SceneManagerTest, ARefusedSceneLeavesTheOldOneInPlace) {
  ASSERT_TRUE(scenes.LoadNow(1));
  // Emptied so that the first entry found below comes from the refused load.
  Log::Clear();
  scenes.LoadScene("GamePlay");
  loop.frames(1);
  EXPECT_EQ(scenes.activeName(), "Menu");
  EXPECT_NE(world.Find("Map"), nullptr);
  ASSERT_FALSE(Log::Entries().empty());
  EXPECT_NE(Log::Entries().front().text.find("scenes/GamePlay.json"), std::string::npos);
  scenes.LoadScene(7);  // not in the build list: logged, nothing happens
  loop.frames(1);
  EXPECT_EQ(scenes.activeName(), "Menu");
}

TEST_F(SceneManagerTest, ResourcesLoadAtLeastOneFrameLater) {
  Log::Clear();
  auto request = Resources::LoadAsync("levels/one");
  auto missing = Resources::LoadAsync("levels/none");
  EXPECT_FALSE(request->isDone);
  EXPECT_FALSE(missing->isDone);
  EXPECT_TRUE(Log::Entries().empty());  // the missing one is told when it is done
  loop.frames(1);
  // One entry for two requests: the resource that loaded logs nothing.
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
  EXPECT_NE(Log::Entries()[0].text.find("resource 'levels/none' cannot be loaded"), std::string::npos);
  ASSERT_TRUE(request->isDone);
  ASSERT_TRUE(request->asset);
  GameObject* track = Instantiate(request->asset);
  ASSERT_NE(track, nullptr);
  EXPECT_NE(track->transform()->Find("Finish"), nullptr);
  // A failed request is done as well, so callers must test asset and not isDone alone.
  EXPECT_TRUE(missing->isDone);
  EXPECT_FALSE(missing->asset);
}

}  // namespace
}  // namespace platform
