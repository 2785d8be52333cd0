// One small scene that uses the whole foundation at once: a content file with a template instance
// and references, a copy of it, a body running through a trigger, the store across two processes,
// and a scene change that keeps only the marked objects.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/content/scene_manager.h"
#include "platform/store/store.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// A gate that counts who passes it and points at the sign above it.
class CountingGate : public Component {
  AISLE_COMPONENT(CountingGate)

 public:
  Ref<GameObject> Sign;
  int enters = 0, exits = 0;
  void Reflect(FieldVisitor& v) override { v("Sign", Sign); }
  void OnTriggerEnter(Collider& other) override { enters += other.CompareTag("Player"); }
  void OnTriggerExit(Collider& other) override { exits += other.CompareTag("Player"); }
};
AISLE_REGISTER_COMPONENT(CountingGate)

// Runs down the track at a fixed speed and can be kept across scene loads.
class Runner : public Component {
  AISLE_COMPONENT(Runner)

 public:
  float speed = 0;
  bool keep = false;
  Ref<CountingGate> Gate;
  void Reflect(FieldVisitor& v) override {
    v("speed", speed);
    v("keep", keep);
    v("Gate", Gate);
  }
  void Awake() override {
    if (keep) DontDestroyOnLoad(gameObject());
  }
  void Update() override { transform()->Translate(Vec3(0, 0, speed * Time::deltaTime()), Space::World); }
};
AISLE_REGISTER_COMPONENT(Runner)

struct FoundationScene : ::testing::Test {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("aisle-foundation-" + std::to_string(::getpid()));
  World world;
  FrameLoop loop{world, 1.0 / 60};
  SceneManager& scenes = world.system<SceneManager>();

  FoundationScene() {
    std::filesystem::create_directories(root / "assets/scenes");
    std::filesystem::create_directories(root / "assets/prefabs");
    write("prefabs/gate.json", R"({"name": "Gate", "transform": {"position": [0, 0, 10]},
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]},
                     {"type": "CountingGate", "Sign": {"ref": "Sign"}}],
      "children": [{"name": "Sign", "transform": {"position": [0, 2, 0]}}]})");
    write("scenes/Splash.json", R"({"objects": [
      {"name": "Player", "tag": "Player",
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.6, 1.8, 0.6]},
                      {"type": "Runner", "speed": 8, "keep": true, "Gate": {"ref": "Track/Gate1:CountingGate"}}]},
      {"name": "Track", "children": [
        {"template": "prefabs/gate", "name": "Gate1", "transform": {"position": [0, 0, 12]}}]},
      {"name": "Scenery"}]})");
    write("scenes/Menu.json", R"({"objects": [{"name": "Map"}]})");
    write("scenes/GamePlay.json", R"({"objects": []})");
    Content::SetAssetsRoot(root / "assets");
    Content::ClearTemplateCache();
  }
  ~FoundationScene() override {
    Content::SetAssetsRoot({});
    Content::ClearTemplateCache();
    std::filesystem::remove_all(root);
  }
  void write(const std::string& path, const std::string& text) { std::ofstream(root / "assets" / path) << text; }
};

TEST_F(FoundationScene, LoadsCopiesCollidesAndKeepsTheMarkedObjectsAcrossALoad) {
  ASSERT_TRUE(scenes.LoadNow(0));
  Runner* runner = world.FindObjectOfType<Runner>();
  ASSERT_NE(runner, nullptr);
  CountingGate* gate = runner->Gate.get();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->gameObject()->name(), "Gate1");
  EXPECT_EQ(gate->transform()->position(), Vec3(0, 0, 12));  // the instance's own placement wins
  ASSERT_TRUE(gate->Sign);
  EXPECT_EQ(gate->Sign->transform()->parent(), gate->transform());

  // A copy of the gate points at its own sign, not the original's.
  GameObject* copy = Instantiate(gate->gameObject());
  CountingGate* copiedGate = copy->GetComponent<CountingGate>();
  EXPECT_EQ(copy->name(), "Gate1(Clone)");
  EXPECT_EQ(copiedGate->Sign->transform()->parent(), copy->transform());
  copy->transform()->setPosition({0, 0, 40});

  loop.seconds(3);  // 24 units: through the gate at 12, not yet at the copy at 40
  EXPECT_EQ(gate->enters, 1);
  EXPECT_EQ(gate->exits, 1);
  EXPECT_EQ(copiedGate->enters, 0);

  Ref<CountingGate> watch = gate;
  scenes.LoadScene(1);
  loop.frames(1);
  EXPECT_EQ(scenes.activeName(), "Menu");
  EXPECT_FALSE(watch);
  EXPECT_EQ(world.Find("Scenery"), nullptr);
  EXPECT_NE(world.Find("Map"), nullptr);
  ASSERT_EQ(world.FindObjectOfType<Runner>(), runner);
  EXPECT_FALSE(runner->Gate);  // its gate went with the old scene
}

TEST_F(FoundationScene, AValueWrittenByOneProcessIsReadByTheNext) {
  const std::filesystem::path file = StoreFileIn(root / "save");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
    store->SetInt("LevelNo", 7);
    store->SetString("LevelOrder", "210");
    store->Flush();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
  EXPECT_EQ(store->GetInt("LevelNo"), 7);
  EXPECT_EQ(store->GetString("LevelOrder"), "210");
}

}  // namespace
}  // namespace platform
