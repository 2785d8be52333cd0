/*
 * Checks the effects pool and the sound player against a simulated clock, a test device and a
 * record of played sounds. The effect tests fill a manager's rows while it is inactive, wake it,
 * then request effects and follow the same instances as frames pass. The sound tests request cues
 * and music and read back which clips were recorded and at what volume. Both build on one fixture,
 * which installs the shared device and empties the shared record before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_flow/game_data.h"
#include "game_flow/particle_manager.h"
#include "game_flow/sound_manager.h"
#include "platform/scene/audio_source.h"
#include "platform/ui/button.h"
#include "platform/content/content.h"
#include "platform/outside/device.h"
#include "platform/core/game_object.h"
#include "platform/scene/particle_system.h"
#include "platform/store/store.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "services/monitors/raminfo.h"

namespace game {
namespace {

using namespace platform;

struct CuesTest : ::testing::Test {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  TestDevice device;
  World world;
  FrameLoop loop{world, 0.05};

  CuesTest() {
    Devices::Use(&device);
    SoundRecord::Clear();
  }
  // This runs before the members are destroyed, so the program does not keep a pointer to a device
  // that is gone.
  ~CuesTest() override { Devices::Use(nullptr); }
};

// A manager with one row per kind given, each a one-second burst unless it loops, woken once its
// rows are filled in (as a loaded scene wakes it).
struct ParticlesTest : CuesTest {
  ParticleManager* manager = nullptr;

  // The manager makes its instances as it wakes, so anything that affects the pool, such as the
  // device's memory, has to be set before this call.
  void build(std::initializer_list<std::pair<ParticleType, bool>> rows) {
    GameObject* object = world.CreateObject("ParticleManager");
    object->SetActive(false);
    manager = object->AddComponent<ParticleManager>();
    for (auto [type, loops] : rows) {
      // With playOnAwake off, an instance plays when it is told to and not merely because it
      // became active.
      std::string text = R"({"name": "Effect", "components": [{"type": "ParticleSystem", "duration": 1, "loop": )" +
                         std::string(loops ? "true" : "false") + R"(, "playOnAwake": false}]})";
      ParticleClass row;
      row.Type = type;
      row.Particles.push_back(Content::TemplateFromText(text, "effect"));
      manager->particleData.push_back(row);
    }
    object->SetActive(true);
  }
  GameObject* spawn(ParticleType type, Vec3 at) { return manager->spawnParticles(type, at, Vec3(0), nullptr); }
};

TEST_F(ParticlesTest, ARowFiresOncePerCoolDownAndReusesItsInstance) {
  build({{ParticleType::PickDollar, false}});
  GameObject* first = spawn(ParticleType::PickDollar, {1, 0, 5});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform()->position(), Vec3(1, 0, 5));
  EXPECT_TRUE(first->GetComponent<ParticleSystem>()->isPlaying());
  loop.frames(2);  // 0.1 s later: still cooling down
  EXPECT_EQ(spawn(ParticleType::PickDollar, {2, 0, 5}), nullptr);
  // Frames last 0.05 s, so two plus six make 0.4 s. The request at 0.1 s was refused and this one
  // succeeds, which places the end of the cool-down between the two.
  loop.frames(6);  // 0.4 s after the first
  GameObject* third = spawn(ParticleType::PickDollar, {0, 0, 0});
  EXPECT_EQ(third, first);
  EXPECT_EQ(third->transform()->position(), Vec3(1, 0, 5));  // a zero position leaves it where it was

  // A burst is put away two seconds after it ends, and stays the row's instance.
  loop.seconds(3.1);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(spawn(ParticleType::PickDollar, {0, 0, 9}), first);
  EXPECT_TRUE(first->activeSelf());
}

TEST_F(ParticlesTest, TheEffectIsMadeHiddenAtWakeAndShowsAsOneMadeThenWould) {
  build({{ParticleType::PickDollar, false}});
  ASSERT_EQ(manager->transform()->childCount(), 1);
  GameObject* pooled = manager->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(pooled->activeSelf());
  // Time passes between waking and use, so an effect that had been running or ageing while hidden
  // would differ from the fresh one below.
  loop.frames(3);

  GameObject* shown = spawn(ParticleType::PickDollar, {1, 0, 5});
  EXPECT_EQ(shown, pooled);
  EXPECT_EQ(manager->transform()->childCount(), 1);  // nothing was made for it
  // Beside it, an instance of the same look made and played at the same moment.
  GameObject* fresh = Instantiate(manager->particleData[0].Particles[0], manager->transform());
  fresh->transform()->setPosition({1, 0, 5});
  // Played by hand, since the template does not start by itself.
  fresh->GetComponent<ParticleSystem>()->Play(false);
  const ParticleSystem& a = *shown->GetComponent<ParticleSystem>();
  const ParticleSystem& b = *fresh->GetComponent<ParticleSystem>();
  EXPECT_EQ(a.duration, b.duration);
  EXPECT_EQ(a.loop, b.loop);
  EXPECT_EQ(a.playOnAwake, b.playOnAwake);
  // Fifty frames are 2.5 s: long enough for the one-second burst to end, yet short of the third
  // second, when the shown instance would be put away and the comparison would no longer hold.
  for (int frame = 0; frame < 50; ++frame) {  // the burst, its end and its particles dying out
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->transform()->position(), fresh->transform()->position());
    EXPECT_EQ(a.isPlaying(), b.isPlaying());
    EXPECT_EQ(a.IsAlive(), b.IsAlive());
    EXPECT_EQ(a.time(), b.time());
    EXPECT_EQ(a.playCount(), b.playCount());
    loop.frames(1);
  }
}

TEST_F(ParticlesTest, ThumbsHaveNoCoolDownAndASecondRowServesASecondRequest) {
  build({{ParticleType::ThumbUp, false}, {ParticleType::heart, false}, {ParticleType::heart, false}});
  GameObject* a = spawn(ParticleType::ThumbUp, {1, 0, 0});
  // Asked for within the same frame: the one instance is moved to the new place and not refused.
  GameObject* b = spawn(ParticleType::ThumbUp, {2, 0, 0});
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->transform()->position(), Vec3(2, 0, 0));

  GameObject* h1 = spawn(ParticleType::heart, {0, 1, 0});
  // The first row is cooling down, so the second row answers with its own instance. A third
  // request finds both cooling down and gets nothing.
  GameObject* h2 = spawn(ParticleType::heart, {0, 2, 0});
  ASSERT_NE(h1, nullptr);
  ASSERT_NE(h2, nullptr);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(spawn(ParticleType::heart, {0, 3, 0}), nullptr);
  EXPECT_EQ(spawn(ParticleType::Hearts, {0, 3, 0}), nullptr);  // no row for that kind
}

TEST_F(ParticlesTest, ALoopingEffectIsLeftRunningAndTheNextRequestMakesANewOne) {
  build({{ParticleType::SmellCloudsTrail, true}});
  GameObject* first = spawn(ParticleType::SmellCloudsTrail, {0, 0, 1});
  // Long enough for the cool-down to pass, so the second request is granted; as the first effect
  // still runs, it gets an instance of its own.
  loop.seconds(0.5);
  GameObject* second = spawn(ParticleType::SmellCloudsTrail, {0, 0, 2});
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  loop.seconds(5);
  EXPECT_TRUE(first->activeSelf());
}

TEST_F(ParticlesTest, SmallDevicesGetNoPooledEffects) {
  device.SetMemory(2969, 1000);  // 2.9 GB
  // Thumbs have no cool-down, so the empty answer below can only come from the small memory set
  // above.
  build({{ParticleType::ThumbUp, false}});
  EXPECT_EQ(manager->transform()->childCount(), 0);
  EXPECT_EQ(spawn(ParticleType::ThumbUp, {1, 0, 0}), nullptr);
}

struct SoundTest : CuesTest {
  SoundManager* sound = nullptr;
  SoundTest() {
    AudioClip::Create("click", 0.1f);
    AudioClip::Create("music", 30);
    GameObject* object = world.CreateObject("SoundManager");
    sound = object->AddComponent<SoundManager>();
    sound->OneShotSound = world.CreateObject("OneShot", object->transform())->AddComponent<AudioSource>();
    sound->BgSound = world.CreateObject("Music", object->transform())->AddComponent<AudioSource>();
    sound->soundData = {{SoundType::OnClick, {AudioClip::Find("click")}}, {SoundType::BG, {AudioClip::Find("music")}}};
  }
  // Created clips are found by name across the whole program, so they are removed for the tests
  // that follow.
  ~SoundTest() override { AudioClip::ClearCreated(); }
};

TEST_F(SoundTest, CuesPlayAtTheSavedVolumeAndMusicAtHalf) {
  sound->PlayOnShot(SoundType::OnClick, 0.8f);
  GameData::SetSoundVolume(0);
  sound->PlayOnShot(SoundType::OnClick, 1);  // the sound is off: nothing
  GameData::SetSoundVolume(1);
  // The sound is on again by now, so the missing row alone explains the silence.
  sound->PlayOnShot(SoundType::Kiss, 1);  // no row: nothing
  sound->PlayBG(SoundType::BG, 1);
  const auto& played = SoundRecord::Entries();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "click");
  EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
  EXPECT_EQ(played[1].clip, "music");
  // The request asks for full volume and the saved volume is 1, so the 0.5 is the halving applied
  // to music.
  EXPECT_FLOAT_EQ(played[1].volume, 0.5f);
  EXPECT_TRUE(sound->BgSound->isPlaying());
}

TEST_F(SoundTest, TheFirstSoundPlayerStaysAndALaterOneRemovesItself) {
  // The first player has to be settled before the duplicate appears, since the one already there
  // is kept.
  loop.frames(1);
  EXPECT_EQ(SoundManager::Instance(), sound);
  GameObject* duplicate = world.CreateObject("SoundManager");
  duplicate->AddComponent<SoundManager>();
  Ref<GameObject> watch = duplicate;
  loop.frames(1);
  EXPECT_FALSE(watch);
  EXPECT_EQ(SoundManager::Instance(), sound);
}

TEST_F(SoundTest, ASoundInstancePlaysOnItsButtonsClickOrWhenShown) {
  GameObject* buttonObject = world.CreateObject("Play");
  Button* button = buttonObject->AddComponent<Button>();
  buttonObject->AddComponent<SoundInstance>()->Sound = SoundType::OnClick;
  // A frame passes with the button visible and nothing sounds: on a button's object, being shown
  // is not enough.
  loop.frames(1);
  EXPECT_TRUE(SoundRecord::Entries().empty());
  button->Press();
  EXPECT_EQ(SoundRecord::Entries().size(), 1u);

  GameObject* popup = world.CreateObject("Popup");
  popup->SetActive(false);
  // Added while the popup is hidden, so the kind of sound is set before the popup is shown. There
  // is no button here, so showing it plays the cue.
  popup->AddComponent<SoundInstance>()->Sound = SoundType::OnClick;
  popup->SetActive(true);
  EXPECT_EQ(SoundRecord::Entries().size(), 2u);
}

}  // namespace
}  // namespace game
