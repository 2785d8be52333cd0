/*
 * Checks the start of the game, from the device's memory to the moment the ads are initialised.
 * Init turns the memory into a quality level and analytics texts, while Splash and SplashPopup
 * hold the ads back until the privacy policy is accepted. The two mapping functions are tested as
 * plain tables, and the rest runs in the simulated world of AdsTestWorld. There a component's
 * fields are filled in after it is added and before the first frame, which is when it acts on
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "game_flow/init.h"
#include "game_flow/splash.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_graphics.h"
#include "platform/ui/ui_rect.h"
#include "services/ads/ad_network_base.h"
#include "services/ads/splash_popup.h"
#include "services/ads_test_world.h"

namespace game {
namespace {

using namespace platform;

// The rows sit close to the two limits: 2.5 GB still gets level 0, while 6.0 GB already gets level
// 2.
TEST(InitTest, QualityFollowsTheDevicesMemory) {
  struct Case {
    float gigabytes;
    int level;
  };
  for (const Case& c : {Case{1.0f, 0}, Case{2.5f, 0}, Case{2.6f, 1}, Case{5.9f, 1}, Case{6.0f, 2}, Case{12.0f, 2}}) {
    SCOPED_TRACE(c.gigabytes);
    EXPECT_EQ(Init::QualityLevelFor(c.gigabytes), c.level);
  }
}

// A bucket is 1000 MB wide, not 1024. The middle labels begin with a space and the outer two do
// not, and analytics receives them exactly so. A value of exactly 4000 already counts as "> 4".
TEST(InitTest, MemoryBucketsStartAtTheirLowerBound) {
  struct Case {
    float megabytes;
    const char* bucket;
  };
  const Case cases[] = {{0, "< 1"},        {999, "< 1"},      {999.5f, "< 1"},   {1000, " 1 - 2"},
                        {1999, " 1 - 2"},  {2000, " 2 - 3"},  {3000, " 3 - 4"},  {3999.9f, " 3 - 4"},
                        {4000, "> 4"},     {16000, "> 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.megabytes);
    EXPECT_EQ(Init::MemoryBucket(c.megabytes), c.bucket);
  }
}

// IsFirstOpen is static and Splash sets it on a first run, so it is reset on both sides of a test
// to keep one from changing the next.
class BootTest : public testing::AdsTestWorld {
 protected:
  BootTest() { AdConstants::IsFirstOpen = false; }
  ~BootTest() override { AdConstants::IsFirstOpen = false; }

  // Starts hidden, so a panel found showing was shown by the code under test. The UIRect is there
  // because SplashPopup holds its panel through that component.
  GameObject* panel(const std::string& name) {
    GameObject* shown = world.CreateObject(name);
    shown->AddComponent<UIRect>();
    shown->SetActive(false);
    return shown;
  }
};

TEST_F(BootTest, InitSetsTheQualityAndReportsTheMemoryOnceForEachCopy) {
  device.SetMemory(3000, 999);
  Init* first = world.CreateObject("Init")->AddComponent<Init>();
  frame();
  EXPECT_EQ(Init::instant.get(), first);
  EXPECT_EQ(device.QualityLevel(), 1);  // 3000 MB is 3.0 GB
  EXPECT_EQ(metricTexts(), (std::vector<std::string>{R"({"RAM":" 3 - 4"})", R"({"Remain RAM":"< 1"})"}));

  // A second copy removes itself, but still sets the quality and reports.
  device.SetMemory(3000, 3000);
  GameObject* second = world.CreateObject("Init");
  second->AddComponent<Init>();
  // The Ref turns false once the object is destroyed, whereas the raw pointer would be left
  // dangling.
  Ref<GameObject> secondRef(second);
  frames(2);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Init::instant.get(), first);
  // Two texts from each copy, one for the total memory and one for the remaining memory.
  EXPECT_EQ(metricTexts().size(), 4u);
}

TEST_F(BootTest, TheFirstRunWaitsForThePolicyBeforeStartingAnything) {
  GameObject* pp = panel("PP");
  GameObject* loading = panel("Loading");
  Splash* splash = world.CreateObject("Splash")->AddComponent<Splash>();
  splash->PP = pp;
  splash->Loading = loading;
  // Ten seconds is well beyond the 4.2 s that a later run needs, so this shows that no timer gets
  // past the policy panel.
  play(10);
  EXPECT_TRUE(pp->activeSelf());
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_TRUE(AdConstants::IsFirstOpen);
  EXPECT_FALSE(admob->isInitialized);
  EXPECT_FALSE(Services::Progression().IsInitialized());
  EXPECT_EQ(GameData::PP(), 0);

  // The answer is stored and the panels change places within the call, before another frame; the
  // ads follow in the next two seconds.
  splash->Accept();
  EXPECT_EQ(GameData::PP(), 1);
  EXPECT_FALSE(pp->activeSelf());
  EXPECT_TRUE(loading->activeSelf());
  play(2);
  EXPECT_TRUE(admob->isInitialized);
}

TEST_F(BootTest, ALaterRunFillsTheBarInAboutFourSeconds) {
  GameData::SetPP(1);
  GameObject* pp = panel("PP");
  GameObject* loading = panel("Loading");
  GameObject* bar = world.CreateObject("Fill");
  Image* fill = bar->AddComponent<Image>();
  fill->setFillAmount(0);
  Splash* splash = world.CreateObject("Splash")->AddComponent<Splash>();
  splash->PP = pp;
  splash->Loading = loading;
  splash->FillBar = fill;
  frame();
  EXPECT_FALSE(pp->activeSelf());
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_FALSE(AdConstants::IsFirstOpen);
  play(2.2);  // 0.2 s of waiting, then half of the 4 s fill
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
  // 4.3 s in total, just past the 0.2 s wait and the 4 s fill, so the bar must have stopped at
  // exactly 1.
  play(2.1);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  EXPECT_TRUE(admob->isInitialized);
}

TEST_F(BootTest, ThePopupRemembersTheAcceptedPolicy) {
  struct Case {
    bool acceptedBefore;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.acceptedBefore ? "accepted before" : "first run");
    GameData::SetPrivacyPolicy(c.acceptedBefore ? 1 : 0);
    GameObject* policy = panel("Policy");
    SplashPopup* popup = world.CreateObject("Popup")->AddComponent<SplashPopup>();
    popup->PolicyPanel = policy->GetComponent<UIRect>();
    int accepted = 0;
    // Added before the first frame, because with a policy accepted earlier the event fires in that
    // frame, without a call to Accept.
    popup->OnPolicyAccept.AddListener([&] { ++accepted; });
    frame();
    EXPECT_EQ(policy->activeSelf(), !c.acceptedBefore);
    EXPECT_EQ(accepted, c.acceptedBefore ? 1 : 0);
    if (!c.acceptedBefore) {
      popup->Accept();
      EXPECT_FALSE(policy->activeSelf());
      EXPECT_EQ(accepted, 1);
      EXPECT_EQ(GameData::PrivacyPolicy(), 1);
    }
    play(2);
    EXPECT_TRUE(admob->isInitialized);
  }
}

TEST_F(BootTest, PolicyLinksOpenTheAdsManagersAddress) {
  ads->PrivacyPolicy = "https://example.com/privacy";
  Splash* splash = world.CreateObject("Splash")->AddComponent<Splash>();
  SplashPopup* popup = world.CreateObject("Popup")->AddComponent<SplashPopup>();
  splash->PrivacyPolicy();
  popup->VisitWebsite();
  const auto calls = device.Calls("OpenLink");
  ASSERT_EQ(calls.size(), 2u);
  for (const DeviceCall& call : calls) EXPECT_EQ(call.argument, "https://example.com/privacy");
}

}  // namespace
}  // namespace game
