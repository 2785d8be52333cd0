/*
 * Checks that the settings panel, the saved settings, the music volume and the phone's vibration
 * stay in step. The fixture builds the panel and a sound player in code; each test opens the panel
 * or presses its buttons, then compares one snapshot of everything visible or audible with the
 * expected one. Two further tests cover cues while the sound is off and the reading of a record
 * from JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "game_flow/settings_panel.h"
#include "game_flow/sound_manager.h"
#include "game_flow/won_statement.h"
#include "platform/content/record_json.h"
#include "platform/core/game_object.h"
#include "platform/scene/audio_source.h"
#include "services/service_test_world.h"

namespace game {
namespace {

using namespace platform;

// The panel with its two buttons' pictures, and the program's sound player with its music source.
class SettingsPanelTest : public testing::ServiceTestWorld {
 protected:
  SettingsPanelTest() {
    GameObject* sound = world.CreateObject("SoundManager");
    music = world.CreateObject("Music")->AddComponent<AudioSource>();
    sound->AddComponent<SoundManager>()->BgSound = music;
    // Neither of the volumes the tests expect, so a reading of 0 or 1 shows that the volume was
    // set after this point.
    music->volume = 0.5f;
    for (auto [buttons, name] : {std::pair{&pictures[0], "Vibration"}, std::pair{&pictures[1], "Sound"}}) {
      buttons->on = world.CreateObject(std::string(name) + "On");
      buttons->off = world.CreateObject(std::string(name) + "Off");
    }
    panelObject = world.CreateObject("Settings");
    // The panel starts closed, so that showSettings is what makes it visible.
    panelObject->SetActive(false);
    panel = panelObject->AddComponent<SettingsPanel>();
    panel->_Vibration = {pictures[0].on, pictures[0].off};
    panel->Music = {pictures[1].on, pictures[1].off};
  }

  struct Pictures {
    GameObject* on = nullptr;
    GameObject* off = nullptr;
  };
  // What the panel shows and what the game does: each picture, the music's volume, the buzzes.
  struct Look {
    bool vibrationOn, vibrationOff, soundOn, soundOff;
    float musicVolume;
    size_t buzzes;
    bool operator==(const Look&) const = default;
  };
  // The buzzes are a running total since the test began, so expected values grow with each refresh
  // that vibrates and are never reset between steps.
  Look look() const {
    return {pictures[0].on->activeSelf(), pictures[0].off->activeSelf(), pictures[1].on->activeSelf(),
            pictures[1].off->activeSelf(), music->volume, device.Calls("Vibrate").size()};
  }

  Pictures pictures[2];
  AudioSource* music = nullptr;
  GameObject* panelObject = nullptr;
  SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPanelTest, OpeningThePanelShowsTheSavedSettingsWithAShortBuzz) {
  // Vibration is left at its default, which is on; that is why opening the panel buzzes here.
  GameData::SetSoundVolume(0);
  panel->showSettings();
  frame();
  EXPECT_TRUE(panelObject->activeSelf());
  EXPECT_EQ(look(), (Look{true, false, false, true, 0.0f, 1}));
  EXPECT_EQ(device.Calls("Vibrate")[0].argument, "50");
  panel->close();
  EXPECT_FALSE(panelObject->activeSelf());
}

TEST_F(SettingsPanelTest, PressingTheSoundButtonTwiceReturnsEverythingToWhereItWas) {
  panel->showSettings();
  frame();
  const Look before = look();
  EXPECT_EQ(before, (Look{true, false, true, false, 1.0f, 1}));
  panel->SoundBtn();
  EXPECT_EQ(GameData::SoundVolume(), 0);
  EXPECT_EQ(look(), (Look{true, false, false, true, 0.0f, 2}));
  panel->SoundBtn();
  EXPECT_EQ(GameData::SoundVolume(), 1);
  // The earlier snapshot cannot be compared whole: the pictures and volume return, but the count
  // has gone from 1 on opening to 3 after two presses.
  EXPECT_EQ(look(), (Look{before.vibrationOn, before.vibrationOff, before.soundOn, before.soundOff, 1.0f, 3}));
}

TEST_F(SettingsPanelTest, VibrationSwitchedOffStaysSilentUntilSwitchedOnAgain) {
  panel->showSettings();
  frame();
  panel->VibBtn();  // off: the refresh that follows no longer buzzes
  EXPECT_EQ(GameData::Vibration(), 0);
  EXPECT_EQ(look(), (Look{false, true, true, false, 1.0f, 1}));
  // Two presses bring the sound back to on, so the final comparison differs from the opened panel
  // in the buzz count alone.
  panel->SoundBtn();
  panel->SoundBtn();
  EXPECT_EQ(device.Calls("Vibrate").size(), 1u);
  panel->VibBtn();  // on again: its refresh buzzes
  EXPECT_EQ(look(), (Look{true, false, true, false, 1.0f, 2}));
}

TEST_F(SettingsPanelTest, SoundSwitchedOffPlaysNoCue) {
  SoundManager* sound = SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  AudioSource* cues = world.CreateObject("OneShot")->AddComponent<AudioSource>();
  sound->OneShotSound = cues;
  sound->soundData = {SoundClass{SoundType::OnClick, {AudioClip::Create("click", 0.1f)}}};
  // The record is shared by the program, so entries left from before would spoil the counts below.
  SoundRecord::Clear();
  GameData::SetSoundVolume(0);
  sound->PlayOnShot(SoundType::OnClick, 1);
  EXPECT_TRUE(SoundRecord::Entries().empty());
  GameData::SetSoundVolume(1);
  // The same request now leaves an entry, which proves that the row and its clip were in order and
  // that the volume alone kept the first one silent.
  sound->PlayOnShot(SoundType::OnClick, 1);
  EXPECT_EQ(SoundRecord::Entries().size(), 1u);
}

TEST(WonStatementTest, ReadsItsLineAndColour) {
  WonStatement statement;
  const auto error = RecordJson::FromJson(R"({"clr": [1, 0.5, 0, 1], "line": "x2"})", statement);
  // A result that holds something is an error message; an empty one means the record was read.
  ASSERT_FALSE(error) << *error;
  EXPECT_EQ(statement.line, "x2");
  EXPECT_EQ(statement.clr, Color(1, 0.5f, 0, 1));
}

}  // namespace
}  // namespace game
