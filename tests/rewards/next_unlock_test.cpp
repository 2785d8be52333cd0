/*
 * Checks the panel that shows progress towards the next venue after a level. The number of
 * completed levels picks a row of the table, the row gives a kind and the two ends of a fill, and
 * the kind is looked up in Data for its icon. Activating the panel sets the starting picture at
 * once; frames then run the pause, the fill and, when it reaches full, the pop-up. A count beyond
 * the table hands over to the logo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_flow/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/next_unlock.h"

namespace game {
namespace {

using namespace platform;

// A next-unlock panel whose table fills the island over two levels and the city over one.
struct NextUnlockTest : ::testing::Test {
  // Declared before useStore and world, so it is destroyed after them and outlives whatever still
  // uses it.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  World world;
  FrameLoop loop{world, 0.02};
  NextUnlock* panel = nullptr;
  GameObject* logo = nullptr;

  NextUnlockTest() {
    GameObject* object = world.CreateObject("NextUnlock");
    object->SetActive(false);
    panel = object->AddComponent<NextUnlock>();
    logo = world.CreateObject("Logo");
    panel->Logo = logo;
    // Listed in a different order from the table, so an icon found by position instead of kind
    // would be wrong.
    panel->Data = {{fillBarType::City, "venue_City"}, {fillBarType::Island, "venue_Island"}};
    panel->BG_Icon = world.CreateObject("Back")->AddComponent<Image>();
    panel->Main_Icon = world.CreateObject("Fill")->AddComponent<Image>();
    panel->Pop_Icon = world.CreateObject("PopIcon")->AddComponent<Image>();
    panel->PopUp = world.CreateObject("PopUp");
    panel->Percent = world.CreateObject("Percent")->AddComponent<Text>();
    // The row index is the completed count: 0 fills the island to half, 1 from half to full, 2 the
    // whole city.
    panel->Next_Unlock = {{fillBarType::Island, {0, 0.5f}}, {fillBarType::Island, {0.5f, 1}}, {fillBarType::City, {0, 1}}};
  }
  void showAfter(int completed) {
    // The count has to be stored first, because activation already chooses the row.
    GameData::SetVisibleLevelId(completed);
    panel->gameObject()->SetActive(true);
  }
};

TEST_F(NextUnlockTest, FillsFromHalfToFullThenShowsThePopUp) {
  showAfter(1);
  EXPECT_FALSE(logo->activeSelf());
  EXPECT_FALSE(panel->PopUp->activeSelf());
  EXPECT_EQ(panel->Main_Icon->sprite, "venue_Island");
  EXPECT_EQ(panel->BG_Icon->sprite, "venue_Island");
  EXPECT_EQ(panel->Pop_Icon->sprite, "venue_Island");
  // No frame has run yet: the icons and the starting fill are set by the activation.
  EXPECT_FLOAT_EQ(panel->Main_Icon->fillAmount(), 0.5f);
  loop.seconds(1.9);  // a second's pause, then the fill on its way
  EXPECT_GT(panel->Main_Icon->fillAmount(), 0.5f);
  EXPECT_LT(panel->Main_Icon->fillAmount(), 1.0f);
  loop.seconds(1.2);
  EXPECT_FLOAT_EQ(panel->Main_Icon->fillAmount(), 1.0f);
  EXPECT_EQ(panel->Percent->text, "100%");
  EXPECT_TRUE(panel->PopUp->activeSelf());
  EXPECT_TRUE(panel->Percent->gameObject()->activeSelf());
  // The percentage goes about a second after the pop-up appears, but stays when the fill ends
  // short of full.
  loop.seconds(1.1);
  EXPECT_FALSE(panel->Percent->gameObject()->activeSelf());
}

TEST_F(NextUnlockTest, AFillThatEndsShortOfFullShowsNoPopUp) {
  showAfter(0);
  loop.seconds(4);
  EXPECT_FLOAT_EQ(panel->Main_Icon->fillAmount(), 0.5f);
  EXPECT_EQ(panel->Percent->text, "50%");
  EXPECT_FALSE(panel->PopUp->activeSelf());
  EXPECT_TRUE(panel->Percent->gameObject()->activeSelf());
}

TEST_F(NextUnlockTest, EachRowShowsTheIconOfItsKind) {
  showAfter(2);
  EXPECT_EQ(panel->Main_Icon->sprite, "venue_City");
}

TEST_F(NextUnlockTest, PastTheEndOfItsTableThePanelGivesWayToTheLogo) {
  // Three rows make 3 the first count past the end; 10 shows that counts further out behave alike.
  for (int completed : {3, 10}) {
    SCOPED_TRACE(completed);
    // Hidden again so that the panel must bring it back. The panel has switched itself off by
    // then, so showAfter really activates it a second time.
    logo->SetActive(false);
    showAfter(completed);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(logo->activeSelf());
  }
}

}  // namespace
}  // namespace game
