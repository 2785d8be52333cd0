/*
 * Resets the process-wide state a test depends on, then builds the scene from JSON text and steps
 * it under the test's control. The constructor installs an in-memory store and a test device,
 * empties the records and fixes the random seed. load() must come before the helpers that read the
 * player, since manager and player are null until then. The touch helpers only write
 * FixedTouchField's static fields, and nothing reacts to them until frames() or seconds() runs the
 * loop.
 */
#pragma once
// A small gameplay scene for the runner's tests: a game manager with one level, the player from
// her template, a main camera on the camera rig, the screens the runner touches and whatever track
// pieces a test adds. Frames are one physics step long, so one frame is one steering step.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"
#include "game_flow/sound_manager.h"
#include "platform/scene/animator.h"
#include "platform/scene/audio_source.h"
#include "platform/content/content.h"
#include "platform/outside/device.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/maths/math.h"
#include "platform/maths/random.h"
#include "platform/core/screen.h"
#include "platform/store/store.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"

namespace game::testing {

// The setters return the object so calls can be chained, and each replaces its text, so a second
// with() drops the first one's objects. Player fields are given without the outer braces:
// "ForwordSpeed": 8.
struct SceneOptions {
  std::string levelType = "DressUp";
  std::string ending = "StairsEnding";
  std::string track;           // extra objects for the scene, as JSON object texts joined by commas
  std::string playerOverride;  // fields of the player's PlayerMovement, as a JSON object's inside

  SceneOptions& type(std::string value) { levelType = std::move(value); return *this; }
  SceneOptions& endingStyle(std::string value) { ending = std::move(value); return *this; }
  SceneOptions& with(std::string objects) { track = std::move(objects); return *this; }
  SceneOptions& playerFields(std::string fields) { playerOverride = std::move(fields); return *this; }
};

class RunnerScene : public ::testing::Test {
 protected:
  // Declared before useStore, which takes its pointer; members are destroyed in reverse, so the
  // store outlives its use.
  std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::InMemory();
  platform::Prefs::ScopedUse useStore{store.get()};
  platform::TestDevice device;
  platform::World world;
  platform::FrameLoop loop{world, world.clock().fixedDeltaTime};
  GameManager* manager = nullptr;
  PlayerMovement* player = nullptr;

  RunnerScene() {
    platform::Devices::Use(&device);
    platform::Log::Clear();
    platform::SoundRecord::Clear();
    platform::AnimationJournal::Clear();
    platform::Random::Seed(7);
    // These fields are static and outlive a test, so a finger left down by one would start the
    // next one's run.
    FixedTouchField::Pressed = false;
    FixedTouchField::Flag = false;
    FixedTouchField::TouchDist = {0, 0};
    // The clip names must match those in the SoundManager's soundData in load() and those that
    // soundsPlayed() is asked for.
    platform::AudioClip::Create("fall", 0.5f);
    platform::AudioClip::Create("complete", 1.0f);
  }
  ~RunnerScene() override {
    FixedTouchField::Pressed = false;
    FixedTouchField::TouchDist = {0, 0};
    // The device is a member about to be destroyed, so it must not stay installed.
    platform::Devices::Use(nullptr);
  }

  // Returns void because the ASSERT macros require it; a failed one leaves load() only, not the
  // test that called it.
  void load(const SceneOptions& options = {}) {
    // The joining comma is added only when there are extra objects, since a trailing comma would
    // break the JSON.
    std::string track = options.track.empty() ? "" : "," + options.track;
    std::string scene = R"({"objects": [
      {"name": "Sound", "components": [
        {"type": "AudioSource"},
        {"type": "SoundManager", "OneShotSound": {"ref": "Sound:AudioSource"},
         "soundData": [{"Type": "Fall", "clip": ["fall"]}, {"Type": "Complete", "clip": ["complete"]}]}]},
      {"name": "GameManager", "components": [{"type": "GameManager",
        "Player": {"ref": "Player:PlayerMovement"},
        "Levels": [{"Levels": [{"ref": "Levels/Level1:LevelProperties"}]}],
        "MainMenuScreen": {"ref": "Canvas/MainMenu"},
        "GamePlayScreen": {"ref": "Canvas/GamePlay"},
        "LevelCompleteScreen": {"ref": "Canvas/LevelComplete"},
        "LevelFailScreen": {"ref": "Canvas/LevelFail:FailScreen"},
        "Resetbtn": {"ref": "Canvas/GamePlay/Reset"},
        "FinishCam": {"ref": "FinishCam"},
        "MainCamera": {"ref": "MainCamera:Camera"}}]},
      {"name": "Levels", "children": [
        {"name": "Level1", "active": false,
         "components": [{"type": "LevelProperties", "_LevelType": ")" +
                        options.levelType + R"(", "Ending": ")" + options.ending + R"(",
                        "StartingPosition": {"ref": "Levels/Level1/Start"}}],
         "children": [{"name": "Start", "transform": {"position": [0, 0, 2]}}]}]},
      {"template": "prefabs/runner/player", "name": "Player",
       "override": {"PlayerMovement": {)" + options.playerOverride + R"(}}},
      {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
      {"name": "FinishCam", "active": false, "transform": {"position": [0, 3, 30], "rotation": [10, 180, 0]},
       "components": [{"type": "VirtualCamera", "Priority": 30}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "MainMenu"},
        {"name": "GamePlay", "children": [{"name": "Reset"}]},
        {"name": "LevelComplete"},
        {"name": "LevelFail", "components": [{"type": "FailScreen",
          "VideoBtnTxt": {"ref": "Canvas/LevelFail/Revive:Text"}, "TitleTxt": {"ref": "Canvas/LevelFail/Title:Text"}}],
         "children": [{"name": "Revive", "components": [{"type": "Text"}]},
                      {"name": "Title", "components": [{"type": "Text"}]}]}]})" +
                        track + "]}";
    auto error = platform::Content::LoadSceneText(world, scene, "scenes/runner_test.json");
    ASSERT_FALSE(error) << error->text();
    manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    player = manager->Player.get();
    ASSERT_NE(player, nullptr);
    frames(1);
  }

  // The first touch starts the run; the finger is lifted again at once.
  void startRun() {
    // The frame has to run while Pressed is set, or the touch would come and go unseen.
    FixedTouchField::Pressed = true;
    frames(1);
    FixedTouchField::Pressed = false;
  }

  // A finger held down and moved by this fraction of the screen's width every frame.
  void drag(float screenWidths) {
    // Runs no frame itself: the values stand, and every later frame sees the same movement until
    // drag() or liftFinger() changes them.
    FixedTouchField::Pressed = true;
    FixedTouchField::TouchDist = {screenWidths * static_cast<float>(platform::Screen::width()), 0};
  }
  void liftFinger() {
    FixedTouchField::Pressed = false;
    FixedTouchField::TouchDist = {0, 0};
  }

  void frames(int n) { loop.frames(n); }
  // Rounds to whole frames: at 0.02 s a frame, 0.26 s is 13 frames.
  void seconds(double s) { loop.frames(static_cast<int>(std::lround(s / loop.frameSeconds()))); }
  double now() const { return world.clock().time; }

  platform::Vec3 position() const { return player->transform()->position(); }
  float yaw() const {
    float y = platform::math::EulerAngles(player->transform()->localRotation()).y;
    // Maps 0 to 360 onto a signed angle, so a left turn reads as negative: 350 becomes -10.
    return y > 180 ? y - 360 : y;
  }
  PlayerReferences* bride() const { return player->Bride.get(); }
  std::string brideState() const { return bride()->anim->CurrentStateName(); }
  // Finds an object by its path from a root. "Canvas/GamePlay/Reset" matches the root "Canvas",
  // and the rest after the slash, "GamePlay/Reset", is looked up beneath it. If that fails the
  // search goes on with the other roots, and ends in null.
  platform::GameObject* object(const std::string& path) const {
    for (const auto& o : world.objects()) {
      if (!o->alive()) continue;
      if (o->transform()->parent() == nullptr && path.starts_with(o->name())) {
        if (path == o->name()) return o.get();
        if (platform::Transform* t = o->transform()->Find(path.substr(o->name().size() + 1))) return t->gameObject();
      }
    }
    return nullptr;
  }
  // Counts plays since SoundRecord was last cleared, so clear it first to count from a given
  // moment.
  int soundsPlayed(const std::string& clip) const {
    int n = 0;
    for (const auto& s : platform::SoundRecord::Entries()) n += s.clip == clip ? 1 : 0;
    return n;
  }
};

}  // namespace game::testing
