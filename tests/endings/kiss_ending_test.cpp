// The kiss ending in a small gameplay scene: a game manager with a group of two sub-levels that end
// in it, the player from her template, the groom and his places, the choice panel's four buttons
// and the fail screen.
#include "endings/kiss_ending.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_flow/fail_screen.h"
#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/maths/math.h"
#include "platform/maths/random.h"
#include "platform/outside/device.h"
#include "platform/outside/outside_services.h"
#include "platform/scene/animator.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/camera_rig.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_graphics.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game {
namespace {

using namespace platform;

// Each test here calls load(), usually finish(), and then lets time pass with seconds() before it
// looks at the scene. The world's clock moves only when the loop is stepped, so the times in the
// tests add up exactly and do not depend on the speed of the machine.
class KissEndingScene : public ::testing::Test {
 protected:
  // The store comes before the scoped use of it because members are destroyed in reverse order:
  // the use ends while the store it points to still exists. In the same way the world comes before
  // the loop that steps it.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  TestDevice device;
  World world;
  // A frame is as long as the world's fixed step, and seconds() counts time in these frames.
  FrameLoop loop{world, world.clock().fixedDeltaTime};
  GameManager* manager = nullptr;
  PlayerMovement* player = nullptr;
  KissEnding* ending = nullptr;

  // The device, the services, the sound record and the touch flags are shared by the whole
  // process, so they are set afresh before a scene is loaded; a press left by another test could
  // otherwise start the bride early. The fixed seed makes random choices repeat from run to run.
  KissEndingScene() {
    Devices::Use(&device);
    Services::Start({});
    Log::Clear();
    SoundRecord::Clear();
    Random::Seed(3);
    FixedTouchField::Pressed = false;
    FixedTouchField::Flag = false;
    // The scene's SoundManager refers to these clips by name, and played() counts by the same
    // names.
    for (const char* clip : {"fail", "kiss", "complete"}) AudioClip::Create(clip, 0.5f);
  }
  // This body runs before the members are destroyed, so the services stop and the device is
  // released while the device object and the world are still alive.
  ~KissEndingScene() override {
    Services::Stop();
    Devices::Use(nullptr);
  }

  // The bride starts at z = 2, ten units short of the place she walks to.
  void load(const std::string& type, int subLevel = 0) {
    if (manager) world.DestroyScene(world.activeScene());  // a fresh scene for each case
    // Makes played() count the sounds of this case alone. The analytics records are not cleared
    // here, so they build up over the cases of one test.
    SoundRecord::Clear();
    // The level numbers live in the store, which outlives a scene, so a completed case would leave
    // its progress to the next one. They are set before the scene is loaded.
    GameData::SetLevelNo(0);
    GameData::SetVisibleLevelId(0);
    GameData::SetSubLevelNo(subLevel);
    // Builds one sub-level as JSON. StartingPosition refers to the level's own Start child by its
    // path, so the two levels need different names.
    auto level = [&](const std::string& name) {
      return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "LevelProperties",
        "_LevelType": ")" + type + R"(", "Ending": "KissOnly", "StartingPosition": {"ref": "Levels/)" + name +
             R"(/Start"}}], "children": [{"name": "Start", "transform": {"position": [0, 0, 2]}}]})";
    };
    // The button passes its own name to EndingByChoice as the text argument, so a press tests the
    // wiring of the scene as well as the ending. With a width of 200 and centres at -300, -100,
    // 100 and 300 the four buttons meet at their edges and do not overlap.
    auto button = [](const std::string& choice, int x) {
      return R"({"name": ")" + choice + R"(", "components": [
        {"type": "UIRect", "anchoredPosition": [)" + std::to_string(x) + R"(, 0], "sizeDelta": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": {"calls": [{"target": {"ref": "Endings/KissEnding:KissEnding"},
          "method": "EndingByChoice", "textArgument": ")" + choice + R"("}]}}]})";
    };
    // References are paths, with the component's name after a colon, so renaming an object here
    // means changing the references to it and the paths used by the tests. The distances matter
    // too: KissPos at z = 12 makes the walk ten units long. The groom's place, turn and uneven
    // scale differ from those of KissPos, so a test can tell whose pose was remembered.
    const std::string scene = R"({"objects": [
      {"name": "Sound", "components": [{"type": "AudioSource"},
        {"type": "SoundManager", "OneShotSound": {"ref": "Sound:AudioSource"}, "soundData": [
          {"Type": "Fail", "clip": ["fail"]}, {"Type": "Kiss", "clip": ["kiss"]}, {"Type": "Complete", "clip": ["complete"]}]}]},
      {"name": "GameManager", "components": [{"type": "GameManager",
        "Player": {"ref": "Player:PlayerMovement"},
        "Levels": [{"Levels": [{"ref": "Levels/L1:LevelProperties"}, {"ref": "Levels/L2:LevelProperties"}]}],
        "GamePlayScreen": {"ref": "Canvas/GamePlay"},
        "LevelFailScreen": {"ref": "Canvas/LevelFail:FailScreen"},
        "Ending4": {"ref": "Endings/KissEnding:KissEnding"}}]},
      {"name": "Levels", "children": [)" + level("L1") + "," + level("L2") + R"(]},
      {"template": "prefabs/runner/player", "name": "Player"},
      {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
      {"name": "Endings", "children": [{"name": "KissEnding", "active": false,
        "components": [{"type": "KissEnding",
          "EndingCam": {"ref": "Endings/KissEnding/EndingCam:VirtualCamera"},
          "tableCam": {"ref": "Endings/KissEnding/TableCam:VirtualCamera"},
          "Curve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
          "ChoiceEnding": {"ref": "Canvas/Choice"},
          "FlowerInHand": {"ref": "Endings/KissEnding/Groom/Flowers"},
          "Boy": {"ref": "Endings/KissEnding/Groom:Animator"},
          "KissPos": {"ref": "Endings/KissEnding/KissPos"},
          "BoyPuroposePos": {"ref": "Endings/KissEnding/Knee"},
          "table": {"ref": "Endings/KissEnding/Table"},
          "BoyDate": {"ref": "Endings/KissEnding/BoyDate"},
          "GirlDate": {"ref": "Endings/KissEnding/GirlDate"}}],
        "children": [
          {"name": "KissPos", "transform": {"position": [0, 0, 12], "rotation": [0, 90, 0]}},
          {"name": "Knee", "transform": {"position": [1, -0.3, 12], "rotation": [0, 270, 0]}},
          {"name": "BoyDate", "transform": {"position": [2, 0, 16], "rotation": [0, 270, 0]}},
          {"name": "GirlDate", "transform": {"position": [-2, 0, 16], "rotation": [0, 90, 0]}},
          {"name": "Groom", "transform": {"position": [1.4, 0, 12], "rotation": [0, 270, 0], "scale": [1, 1.1, 1]},
           "components": [{"type": "Animator", "controller": "Groom"}],
           "children": [{"name": "Flowers", "active": false}]},
          {"name": "Table", "active": false},
          {"name": "EndingCam", "active": false, "components": [{"type": "VirtualCamera", "Priority": 30}]},
          {"name": "TableCam", "active": false, "components": [{"type": "VirtualCamera", "Priority": 40}]}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "GamePlay"},
        {"name": "Choice", "active": false, "children": [)" +
                              button("Dance", -300) + "," + button("Kiss", -100) + "," + button("Purpose", 100) +
                              "," + button("Date", 300) + R"(]},
        {"name": "LevelFail", "active": false, "components": [{"type": "FailScreen",
          "VideoBtnTxt": {"ref": "Canvas/LevelFail/Revive:Text"}, "TitleTxt": {"ref": "Canvas/LevelFail/Title:Text"}}],
         "children": [{"name": "Revive", "components": [{"type": "Text"}]},
                      {"name": "Title", "components": [{"type": "Text"}]}]}]}]})";
    auto error = Content::LoadSceneText(world, scene, "scenes/kiss_ending_test.json");
    // A fatal assertion returns from the function it stands in, which must therefore return void;
    // load() and finish() do for this reason.
    ASSERT_FALSE(error) << error->text();
    // The pointers are fetched again on each load, as those of the scene before point to destroyed
    // objects.
    manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    player = manager->Player.get();
    ending = manager->Ending4.get();
    ASSERT_NE(ending, nullptr);
    frames(1);
  }

  void frames(int n) { loop.frames(n); }
  // Rounding to the nearest frame keeps a quotient such as 9.9999 from losing a frame. With a step
  // of 0.02 s, for example, 0.2 s becomes 10 frames.
  void seconds(double s) { loop.frames(static_cast<int>(std::lround(s / loop.frameSeconds()))); }

  // She starts and crosses the finish line at once: the player's finish hands her to the ending.
  void finish(float beauty) {
    // One frame of touch starts her run. The score is written after that frame and just before the
    // finish line, so the ending judges exactly the value passed in.
    FixedTouchField::Pressed = true;
    frames(1);
    FixedTouchField::Pressed = false;
    player->PlayerRef->BeautyScore = beauty;
    ASSERT_TRUE(player->FinishLine());
  }

  // Searches from one of two roots, reached through references the manager holds. The prefix is
  // cut off first: "Endings/" has 8 characters and "Canvas/" has 7. A path without the first
  // prefix is taken to be under the canvas, and it must exist, since the result of Find is used
  // directly.
  GameObject* object(const std::string& path) const {
    Transform* root = manager->Ending4->transform()->parent();  // Endings
    if (path.starts_with("Endings/")) return root->Find(path.substr(8))->gameObject();
    Transform* canvas = manager->LevelFailScreen->transform()->parent();
    return canvas->Find(path.substr(7))->gameObject();
  }
  // Looks at the whole chain of parents, so an object that is itself active counts as hidden under
  // a hidden parent.
  bool shown(const std::string& path) const { return object(path)->activeInHierarchy(); }
  Animator* groom() const { return object("Endings/KissEnding/Groom")->GetComponent<Animator>(); }
  std::string brideState() const { return player->anim->CurrentStateName(); }
  std::string groomState() const { return groom()->CurrentStateName(); }
  int played(const std::string& clip) const {
    int n = 0;
    for (const auto& s : SoundRecord::Entries()) n += s.clip == clip ? 1 : 0;
    return n;
  }
  // Returns the parameters of the "GameData" metric events, oldest first. The parameters are
  // themselves JSON kept as a string, so the tests compare exact text. Since the records span all
  // loads of a test, the tests look at the end of the list.
  std::vector<std::string> customEvents() const {
    std::vector<std::string> texts;
    for (const AnalyticsRecord& r : Services::Analytics().Records()) {
      if (r.service != "metrics") continue;
      nlohmann::json payload = nlohmann::json::parse(r.payload);
      if (payload["name"] == "GameData") texts.push_back(payload["parameters"]);
    }
    return texts;
  }
  static void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
  }
};

// The walk lasts half a second a unit; then the groom judges a dress-up bride, and offers the
// choice at once on the other level types.
TEST_F(KissEndingScene, AfterTheWalkTheGroomJudgesHerLookOnDressUpLevelsOnly) {
  struct Case {
    const char* type;
    float beauty;
    bool offered;
  };
  // The groom accepts a score above 0.7: 0.7 itself is rejected and 0.71 passes. The last two rows
  // use a score of 0, which would be rejected on a dress-up level, to show that the score plays no
  // part there.
  const Case cases[] = {
      {"DressUp", 0.7f, false}, {"DressUp", 0.71f, true}, {"DressUp", 1.0f, true},
      {"Env_Decore", 0.0f, true}, {"FitFat", 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.beauty));
    load(c.type);
    EXPECT_EQ(ending->state(), "idle");
    finish(c.beauty);
    EXPECT_TRUE(shown("Endings/KissEnding/EndingCam"));
    // Ten units at half a second each take 5 s, so 4.9 s is just before her arrival and the
    // further 0.2 s just after it.
    seconds(4.9);
    EXPECT_EQ(ending->state(), "walking");
    EXPECT_FALSE(shown("Canvas/Choice"));
    // A kinematic body is not moved by forces or gravity, so physics does not pull her off the
    // path of the walk.
    EXPECT_TRUE(player->rigidbody->isKinematic);
    seconds(0.2);
    expectNear(player->transform()->position(), Vec3(0, 0, 12));
    // She takes the turn of KissPos as well as its position.
    EXPECT_NEAR(math::EulerAngles(player->transform()->rotation()).y, 90, 0.01);
    EXPECT_EQ(ending->verdict(), c.offered ? "accepted" : "rejected");
    EXPECT_EQ(shown("Canvas/Choice"), c.offered);
    if (c.offered) {
      EXPECT_EQ(brideState(), "Idle");
      EXPECT_EQ(groomState(), "Idle");
      seconds(10);  // the panel waits for her choice
      EXPECT_TRUE(shown("Canvas/Choice"));
      EXPECT_FALSE(shown("Canvas/LevelFail"));
    } else {
      EXPECT_EQ(brideState(), "Rejected");
      EXPECT_EQ(groomState(), "Reject");
      EXPECT_EQ(played("fail"), 1);
      // She arrived at about 5 s. The checks fall at 5.1 + 2.7 = 7.8 s and at 8.2 s, which places
      // the fail screen about 3 s after the rejection.
      seconds(2.7);
      EXPECT_FALSE(shown("Canvas/LevelFail"));
      seconds(0.4);
      EXPECT_TRUE(shown("Canvas/LevelFail"));
      EXPECT_EQ(manager->LevelFailScreen->VideoBtnTxt->text, "Kiss Anyway");
      EXPECT_EQ(manager->LevelFailScreen->TitleTxt->text, "TAKE REVENGE");
      EXPECT_EQ(customEvents().back(), R"({"LVL_1":"Fail"})");
    }
  }
}

// Each button of the panel: the couple's celebration, the groom's and her places, the props, the
// closing zoom, and the level's completion 7 s later, which moves on to the next sub-level or, from
// the last one, to the next group.
TEST_F(KissEndingScene, EachChoiceCelebratesZoomsAndCompletesTheLevel) {
  struct Case {
    const char* choice;
    int subLevel;
    const char* brideState;
    const char* groomState;
    Vec3 groomAt, brideAt;
    bool flowers, table;
    int levelNoAfter, subLevelNoAfter;
  };
  const Vec3 groomStands(1.4f, 0, 12), brideStands(0, 0, 12);
  // The Kiss row starts on the second of the group's two sub-levels, so completing it moves the
  // level number from 0 to 1 and the sub-level back to 0; the other rows go from sub-level 0 to 1.
  // Purpose moves the groom alone, to Knee, while Date moves both of them to their places at the
  // table.
  const Case cases[] = {
      {"Dance", 0, "Dance", "Dance", groomStands, brideStands, false, false, 0, 1},
      {"Kiss", 1, "Kiss", "Kiss", groomStands, brideStands, false, false, 1, 0},
      {"Purpose", 0, "Purpose", "Purpose", Vec3(1, -0.3f, 12), brideStands, true, false, 0, 1},
      {"Date", 0, "Date", "Date", Vec3(2, 0, 16), Vec3(-2, 0, 16), false, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    load("DressUp", c.subLevel);
    finish(0.9f);
    seconds(5.1);
    ASSERT_TRUE(shown("Canvas/Choice"));
    // Goes through the button's onClick, so a wrong reference or method name in the scene fails
    // here.
    ASSERT_TRUE(world.system<EventSystem>().PressButton(std::string("Canvas/Choice/") + c.choice));
    frames(1);
    EXPECT_EQ(ending->choice(), c.choice);
    EXPECT_EQ(ending->state(), "celebrating");
    EXPECT_FALSE(shown("Canvas/Choice"));
    EXPECT_EQ(brideState(), c.brideState);
    EXPECT_EQ(groomState(), c.groomState);
    EXPECT_EQ(shown("Endings/KissEnding/Groom/Flowers"), c.flowers);
    EXPECT_EQ(shown("Endings/KissEnding/Table"), c.table);
    EXPECT_EQ(shown("Endings/KissEnding/TableCam"), c.table);
    EXPECT_EQ(customEvents().back(), std::string(R"({"LVL_1":{"Endings":")") + c.choice + R"("}})");
    // The places are checked a little over half a second after the press, when both must already
    // have arrived.
    seconds(0.6);
    expectNear(groom()->transform()->position(), c.groomAt);
    expectNear(player->transform()->position(), c.brideAt);
    EXPECT_EQ(played("kiss"), std::string(c.choice) == "Kiss" ? 1 : 0);
    seconds(2.45);  // three seconds in: zoomed in
    EXPECT_NEAR(ending->EndingCam->m_Lens.FieldOfView, 30, 1);
    EXPECT_EQ(played("complete"), 1);
    // Now about 6.05 s after the press: the view has widened from 30 back to 60 degrees, but the
    // level is not yet complete. One more second passes the 7 s mark.
    seconds(3);
    EXPECT_NEAR(ending->EndingCam->m_Lens.FieldOfView, 60, 0.5);
    EXPECT_EQ(GameData::VisibleLevelId(), 0);
    seconds(1);
    EXPECT_EQ(ending->state(), "completed");
    EXPECT_EQ(GameData::VisibleLevelId(), 1);
    EXPECT_EQ(GameData::LevelNo(), c.levelNoAfter);
    EXPECT_EQ(GameData::SubLevelNo(), c.subLevelNoAfter);
    // The event still names LVL_1 although the visible level id has moved on to 1, so it belongs
    // to the level just finished.
    EXPECT_EQ(customEvents().back(), R"({"LVL_1":"Complete"})");
  }
}

// A choice the panel does not offer still zooms and completes, with hearts and the analytics event.
TEST_F(KissEndingScene, AnUnlistedChoiceOnlyZoomsAndCompletes) {
  load("Env_Decore");
  // A score of 0 is enough to reach the choice here, as the groom does not judge her on this level
  // type.
  finish(0);
  seconds(5.1);
  // Called directly, because no button of the scene passes this text. The couple stay in Idle, and
  // the event carries the text as it was given.
  ending->EndingByChoice("Hug");
  EXPECT_EQ(brideState(), "Idle");
  EXPECT_EQ(groomState(), "Idle");
  EXPECT_EQ(customEvents().back(), R"({"LVL_1":{"Endings":"Hug"}})");
  seconds(7.1);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
}

// Rejected, failed, revived from the fail screen: the couple kiss without the panel and the level
// completes.
TEST_F(KissEndingScene, ARevivedRejectionKissesAndCompletes) {
  load("DressUp");
  finish(0);
  // The 5 s walk and the 3 s or so before the fail screen end just before this point.
  seconds(8.2);
  ASSERT_TRUE(shown("Canvas/LevelFail"));
  manager->LevelFailScreen->Skip();
  frames(1);
  EXPECT_FALSE(shown("Canvas/LevelFail"));
  EXPECT_TRUE(shown("Canvas/GamePlay"));
  // The revival leaves the verdict as it was; the choice is what shows that the kiss took place.
  EXPECT_EQ(ending->verdict(), "rejected");
  EXPECT_EQ(ending->choice(), "Kiss");
  EXPECT_EQ(brideState(), "Kiss");
  EXPECT_EQ(groomState(), "Kiss");
  EXPECT_FALSE(shown("Canvas/Choice"));
  // The order counts: the kiss is reported before the revival, so the choice is already made when
  // "Revived" is recorded.
  const auto events = customEvents();
  EXPECT_EQ(events[events.size() - 2], R"({"LVL_1":{"Endings":"Kiss"}})");
  EXPECT_EQ(events.back(), R"({"LVL_1":"Revived"})");
  // The 7 s to completion run from the revival, not from the rejection: nothing has changed at 6.9
  // s, and the level is complete at 7.1 s.
  seconds(6.9);
  EXPECT_EQ(GameData::VisibleLevelId(), 0);
  seconds(0.2);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_EQ(GameData::SubLevelNo(), 1);
  EXPECT_FALSE(shown("Canvas/Choice"));
}

// A level's set-up hides the props; on groom-makeover levels it also hides the scene's groom and the
// ending's camera and remembers where the groom stood for the dressed one.
TEST_F(KissEndingScene, SetUpHidesThePropsAndOnGroomLevelsRemembersTheGroom) {
  struct Case {
    const char* type;
    bool groomLevel;
  };
  for (const Case& c : {Case{"DressUp", false}, Case{"GroomMakeover", true}}) {
    SCOPED_TRACE(c.type);
    load(c.type);
    EXPECT_TRUE(ending->gameObject()->activeSelf());  // the level ends in it
    for (const char* path : {"Endings/KissEnding/TableCam", "Endings/KissEnding/Groom/Flowers",
                             "Endings/KissEnding/Table", "Canvas/Choice"}) {
      EXPECT_FALSE(shown(path)) << path;
    }
    EXPECT_EQ(shown("Endings/KissEnding/Groom"), !c.groomLevel);
    if (c.groomLevel) {
      // These fields hold the groom's pose from the scene, and they can be read although he is now
      // hidden.
      expectNear(ending->fianlPos, Vec3(1.4f, 0, 12));
      expectNear(ending->finalScale, Vec3(1, 1.1f, 1));
      EXPECT_NEAR(math::EulerAngles(ending->finalRot).y, 270, 0.01);
    }
  }
}

// ForceEnd makes her beautiful and walks her again: the groom accepts her.
TEST_F(KissEndingScene, ForceEndWalksAgainWithAFullBeautyScore) {
  load("DressUp");
  // Called straight after loading, without finish(): ForceEnd raises the score at once and starts
  // the walk itself, which takes the same 5 s from the starting place.
  ending->ForceEnd();
  EXPECT_FLOAT_EQ(player->PlayerRef->BeautyScore, 1);
  seconds(5.1);
  EXPECT_EQ(ending->verdict(), "accepted");
  EXPECT_TRUE(shown("Canvas/Choice"));
}

}  // namespace
}  // namespace game
