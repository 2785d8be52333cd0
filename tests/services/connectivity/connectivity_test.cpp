/*
 * Tests the popup that blocks the game while offline, a panel meant for players with progress, and
 * a badge that promotes another game. The popup tests set the device's reachability, trigger a
 * check by enabling the component or loading a scene, and then look at the panel, the banner, the
 * time scale, the muted sounds and the metrics sent. Checks do nothing in the program's first
 * three seconds, so these tests let time pass before they expect a result. The other two groups
 * set up progress or a level first and then watch which objects become active.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/ads_test_world.h"
#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_properties.h"
#include "platform/scene/audio_source.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_graphics.h"
#include "services/connectivity/cross_prom.h"
#include "services/connectivity/link_panel.h"
#include "services/connectivity/no_internet_popup.h"

namespace game {
namespace {

using platform::Reachability;
using Strings = std::vector<std::string>;

class NoInternetPopupTest : public testing::AdsTestWorld {
 protected:
  NoInternetPopupTest() {
    panel = world.CreateObject("NoInternet");
    panel->SetActive(false);
    platform::GameObject* holder = world.CreateObject("Connectivity");
    // Kept off while it is wired, so the first enabling already finds Popup set.
    holder->SetActive(false);
    popup = holder->AddComponent<NoInternetPopup>();
    popup->Popup = panel;
    // Two sources, one of them muted beforehand, tell restoring the earlier state from simply
    // unmuting everything.
    music = world.CreateObject("Music")->AddComponent<platform::AudioSource>();
    jingle = world.CreateObject("Jingle")->AddComponent<platform::AudioSource>();
    jingle->mute = true;  // the player's own setting
  }
  // Enabling the component runs the check, as a scene load does.
  void check() {
    // Switching off first makes the next line a real change even when the object is already
    // active. Without it, enabling would not run again.
    popup->gameObject()->SetActive(false);
    popup->gameObject()->SetActive(true);
  }
  // Returns the values of the "Internet Check" metrics in the order they were sent and skips the
  // rest, such as those of the ads. The parser throws on malformed text, so each metric has to be
  // valid JSON.
  static Strings internetChecks() {
    Strings found;
    for (const std::string& text : metricTexts()) {
      const auto parsed = nlohmann::json::parse(text);
      if (parsed.is_object() && parsed.contains("Internet Check")) found.push_back(parsed["Internet Check"]);
    }
    return found;
  }

  platform::GameObject* panel = nullptr;
  NoInternetPopup* popup = nullptr;
  platform::AudioSource* music = nullptr;
  platform::AudioSource* jingle = nullptr;
};

TEST_F(NoInternetPopupTest, NothingHappensInTheProgramsFirstThreeSeconds) {
  device.SetReachability(Reachability::NotReachable);
  // Just under the three-second limit. The device is offline, so a check that did run would show
  // the panel.
  play(2.5);
  check();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(internetChecks().empty());
}

TEST_F(NoInternetPopupTest, OfflineThePopupBlocksTheGameUntilARetryFindsTheInternet) {
  startNetworks();
  // The banner is up before the connection drops, so both hiding it and bringing it back can be
  // seen.
  ads->ShowBanner();
  play(2);
  check();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(internetChecks(), (Strings{"Found"}));

  device.SetReachability(Reachability::NotReachable);
  check();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(ads->Banner_Status);
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
  EXPECT_TRUE(music->mute);

  // A failed retry leaves the panel up and adds only "Retried", with no second "NotFound".
  popup->Retry();  // still offline
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(internetChecks(), (Strings{"Found", "NotFound", "Retried"}));

  device.SetReachability(Reachability::ReachableViaLocalAreaNetwork);
  // A successful retry reports "Retried" first and then "Closed".
  popup->Retry();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(ads->Banner_Status);  // back as it was
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_FALSE(music->mute);
  EXPECT_TRUE(jingle->mute);  // muted by the player before: left so
  EXPECT_EQ(internetChecks(), (Strings{"Found", "NotFound", "Retried", "Retried", "Closed"}));
}

TEST_F(NoInternetPopupTest, LoadingASceneOfflineShowsThePopupAndHidesTheBanner) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-popup-scenes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(assets / "scenes");
  for (const char* name : {"Splash", "Menu", "GamePlay"}) {
    // The scenes hold no objects, so what is checked after the load comes from the objects kept
    // alive below.
    std::ofstream(assets / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
  }
  platform::Content::SetAssetsRoot(assets);
  // A scene load destroys the objects of the scene before it, so the popup, its panel and the
  // fixture's object have to be moved out of its reach.
  world.DontDestroyOnLoad(popup->gameObject());
  world.DontDestroyOnLoad(panel);
  world.DontDestroyOnLoad(object);
  startNetworks();
  ads->ShowBanner();
  // Enabling it now sends no metric, as the empty list below confirms. It stays enabled from here
  // on, so only the scene load can trigger the later check.
  popup->gameObject()->SetActive(true);  // too early to check
  play(2);
  EXPECT_TRUE(internetChecks().empty());

  device.SetReachability(Reachability::NotReachable);
  auto& scenes = world.system<platform::SceneManager>();
  ASSERT_TRUE(scenes.LoadNow(1));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(ads->Banner_Status);
  EXPECT_EQ(internetChecks(), (Strings{"NotFound"}));
  // The root is reset before the directory is deleted, so later tests do not look for content
  // there.
  platform::Content::SetAssetsRoot({});
  std::filesystem::remove_all(assets);
}

TEST_F(NoInternetPopupTest, TheRemoteSwitchTurnsTheCheckOff) {
  // Instance() returns a reference, so this changes the record the popup will read. Four seconds
  // then pass, which leaves the switch as the only thing holding the popup back.
  DataBase<AdsRemoteSettings>::Instance().ShowInternetPopup = false;
  device.SetReachability(Reachability::NotReachable);
  play(4);
  check();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(internetChecks().empty());
}

class LinkPanelTest : public testing::ServiceTestWorld {};

TEST_F(LinkPanelTest, OnlyPlayersWithProgressSeeThePanel) {
  struct Case {
    int level;
    int subLevel;
    bool shown;
  };
  platform::GameObject* panel = world.CreateObject("Linked");
  platform::GameObject* holder = world.CreateObject("Link");
  holder->SetActive(false);
  holder->AddComponent<LinkPanel>()->PanelToLink = panel;
  // Progress in either number is enough: level 0 with sub-level 2 shows the panel, and only 0.0
  // hides it.
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 2, true}}) {
    SCOPED_TRACE(std::to_string(c.level) + "." + std::to_string(c.subLevel));
    GameData::SetLevelNo(c.level);
    GameData::SetSubLevelNo(c.subLevel);
    // Starts the panel in the opposite state, so enabling the holder has to change it. For 0.0 it
    // begins visible and must be switched off.
    panel->SetActive(!c.shown);
    holder->SetActive(true);
    EXPECT_EQ(panel->activeSelf(), c.shown);
    // Disabling the link hides the panel whatever the progress is.
    holder->SetActive(false);
    EXPECT_FALSE(panel->activeSelf());
  }
}

class CrossPromTest : public testing::ServiceTestWorld {
 protected:
  // Builds a level of the given type, a manager that lists it and a badge with two pictures. The
  // badge's fields are filled in after it is added to an active object, so they are complete only
  // when the caller runs the first frame.
  CrossProm* badge(LevelProperties::LevelType type) {
    platform::GameObject* levelObject = world.CreateObject("Level");
    LevelProperties* level = levelObject->AddComponent<LevelProperties>();
    level->_LevelType = type;
    GameManager* manager = world.CreateObject("GameManager")->AddComponent<GameManager>();
    manager->Levels.resize(1);
    manager->Levels[0].Levels.emplace_back(level);
    popupObject = world.CreateObject("Promo");
    icon = world.CreateObject("Icon")->AddComponent<platform::Image>();
    label = world.CreateObject("Label")->AddComponent<platform::Text>();
    CrossProm* prom = world.CreateObject("CrossProm")->AddComponent<CrossProm>();
    prom->Name = "Cake Shop";
    prom->Txt = label;
    prom->IconsSp = {"cake_a", "cake_b"};
    prom->icon = icon;
    prom->URL = "https://example.com/cakeshop";
    prom->Popup = popupObject;
    return prom;
  }
  platform::GameObject* popupObject = nullptr;
  platform::Image* icon = nullptr;
  platform::Text* label = nullptr;
};

TEST_F(CrossPromTest, TheBadgeCyclesItsPicturesAndOpensTheStorePage) {
  CrossProm* prom = badge(LevelProperties::LevelType::Cake);
  frame();
  EXPECT_TRUE(popupObject->activeSelf());
  EXPECT_EQ(label->text, "Cake Shop");
  frames(24);  // the first punch is over
  EXPECT_EQ(icon->sprite, "cake_a");
  // At 60 frames a second this is two seconds, which moves the badge on by one picture. With two
  // pictures, the next 120 frames bring back the first.
  frames(120);
  EXPECT_EQ(icon->sprite, "cake_b");
  frames(120);
  EXPECT_EQ(icon->sprite, "cake_a");  // round again

  // A click sends the name with "_Click" added as a metric and opens the URL.
  prom->promoClick();
  EXPECT_EQ(metricTexts().back(), R"({"CrossPromo":"Cake Shop_Click"})");
  EXPECT_EQ(device.OpenedLinks(), (Strings{"https://example.com/cakeshop"}));
}

TEST_F(CrossPromTest, OnFitFatLevelsTheBadgeNeverShows) {
  badge(LevelProperties::LevelType::FitFat);
  // Set active by hand, so the badge itself must hide it. The empty sprite after 200 frames shows
  // that the picture cycle never began.
  popupObject->SetActive(true);
  frames(200);
  EXPECT_FALSE(popupObject->activeSelf());
  EXPECT_TRUE(icon->sprite.empty());
}

}  // namespace
}  // namespace game
