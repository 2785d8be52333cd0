// The money slide, the stairs and the camera height adjuster.

#include <string>

#include "../pickups/pickups_scene.h"
#include "platform/scene/camera_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "runner/hight_adjust.h"
#include "runner/rug_movemnt.h"
#include "platform/scene/renderer.h"
#include "runner/slide_on_money.h"
#include "runner/stairs.h"

namespace game::testing {
namespace {

class MoneySlide : public PickupsScene {
 protected:
  struct Run {
    // Stays at -1 until she stops, which both ends the loop in slide and makes a run that never
    // stops fail its time check.
    double spending = -1;  // from the start of the spending to her stop
    std::string lastStep;
  };
  // She runs into the money finish 6 units ahead carrying `amount`.
  Run slide(int amount) {
    loadWith(R"({"template": "prefabs/track/money_finish", "name": "Finish", "transform": {"position": [0, 0, 8]}})");
    startRun();
    // Set once the run has started, so the amount is exact when she reaches the finish.
    cash().Reset(amount);
    auto* money = object("Finish/MoneySlide")->GetComponent<SlideOnMoney>();
    Run run;
    double began = -1;
    // The frame limit keeps the test from hanging if she never reaches the slide or never stops.
    for (int f = 0; f < 1500 && run.spending < 0; ++f) {
      frames(1);
      // The flag is first seen after the frame in which it was raised, so one frame is taken off
      // to get that frame's start.
      if (began < 0 && money->canWork) began = now() - loop.frameSeconds();
      if (began >= 0 && !player->CanMoveForword) run.spending = now() - began;
    }
    run.lastStep = money->lastHitcollider;
    return run;
  }
};

TEST_F(MoneySlide, SpendingLastsAFifthOfTheCashInHundredthsOfASecondAndAtLeastAThird) {
  struct Case {
    int cash;
    float seconds;
  };
  // A fifth of the cash, read as hundredths of a second: 1000 gives 200, so 2 seconds. The floor
  // is 0.3: 100 would give 0.2 and is lifted, while 150 gives exactly 0.3, where the rule and the
  // floor meet.
  const Case cases[] = {{0, 0.3f}, {100, 0.3f}, {150, 0.3f}, {1000, 2}, {2000, 4}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SlideOnMoney::SpendingTime(c.cash), c.seconds) << c.cash;
}

TEST_F(MoneySlide, ALittleCashStopsHerOnALowStepAndSheDances) {
  const int levelNo = GameData::LevelNo();
  Run run = slide(100);
  // The tolerance allows for the stop being noticed at the end of a frame.
  EXPECT_NEAR(run.spending, 0.3, 0.05);
  EXPECT_EQ(cash().totalCash, 0);
  EXPECT_NE(run.lastStep, "9");
  seconds(0.6);
  EXPECT_EQ(brideState(), "Dance");
  // The screen waits for the dance: not yet 0.6 seconds after her stop, but there by 3.6.
  EXPECT_FALSE(manager->LevelCompleteScreen->activeSelf());
  seconds(3);
  EXPECT_TRUE(manager->LevelCompleteScreen->activeSelf());
  EXPECT_EQ(GameData::LevelNo(), levelNo + 1);
  // The slide has spent the cash down to 0, yet the manager still knows the amount she arrived
  // with.
  EXPECT_EQ(manager->TempTotalCash, 100);
}

TEST_F(MoneySlide, EnoughCashCarriesHerToTheLastStepAndTheKiss) {
  Run run = slide(2000);
  EXPECT_NEAR(run.spending, 4.0, 0.05);
  EXPECT_EQ(run.lastStep, "9");
  seconds(0.6);
  EXPECT_EQ(brideState(), "Kiss");
  EXPECT_EQ(object("Finish/MoneySlide/Groom")->GetComponent<platform::Animator>()->CurrentStateName(), "Kiss");
  EXPECT_TRUE(object("Finish/MoneySlide/KissCamera")->activeSelf());
  const platform::Vec3 kiss = object("Finish/MoneySlide/KissPos")->transform()->position();
  EXPECT_NEAR(position().z, kiss.z, 0.01);
  seconds(4);
  // The kiss holds the screen back longer than the dance does: still hidden 4.6 seconds after her
  // stop, shown by 5.6.
  EXPECT_FALSE(manager->LevelCompleteScreen->activeSelf());
  seconds(1);
  EXPECT_TRUE(manager->LevelCompleteScreen->activeSelf());
}

TEST_F(MoneySlide, FoldLowersTheStepsAboveAHeight) {
  loadWith(R"({"template": "prefabs/track/money_finish", "name": "Finish", "transform": {"position": [0, 0, 8]}})");
  auto* stairs = object("Finish/MoneySlide")->GetComponent<Stairs>();
  ASSERT_EQ(stairs->Data.size(), 9u);
  auto y = [&](size_t i) { return stairs->Data[i].obj->transform()->position().y; };
  // Taken before the fold, to compare with afterwards.
  const float low = y(0), before5 = y(5);
  // Folding at 0.5 sets the limit for the other steps at 0.5 - 0.15 = 0.35. The steps travel there
  // over time, hence the wait before the checks.
  stairs->Fold(0.5f);
  seconds(1.1);
  EXPECT_FLOAT_EQ(y(0), low);                // below 0.35: left alone
  EXPECT_FLOAT_EQ(y(5), 0.35f);              // down to the height less 0.15
  EXPECT_FLOAT_EQ(y(8), 0.5f);               // the last one rests at the height itself
  // Step 5 started above 0.35, so its height after the fold is a real move and not where it
  // already stood.
  EXPECT_GT(before5, 0.35f);
}

TEST(HightAdjust, ATallerScreenBacksTheCameraOff) {
  struct Case {
    float aspect;
    float z;
  };
  // The values lie on a line that reaches 0 at 3:4: (0.75 - aspect) * 20 / 3 units back. For 9:20
  // that is 0.3 * 20 / 3 = 2. Wider screens stay at 0 instead of moving the camera forward, as 1.2
  // shows.
  const Case cases[] = {{9.0f / 16, -1.25f}, {9.0f / 20, -2}, {0.3f, -3}, {3.0f / 4, 0}, {1.2f, 0}};
  for (const Case& c : cases) EXPECT_NEAR(HightAdjust::ScreenCorrection(c.aspect), c.z, 1e-5f) << c.aspect;
}

class CameraHeight : public PickupsScene {};

TEST_F(CameraHeight, SteppingBackIsLimitedToFiveUnitsAndTiltsThreeDegreesEach) {
  loadWith(R"({"name": "Cam", "transform": {"rotation": [10, 0, 0]}, "components": [
      {"type": "VirtualCamera"}, {"type": "CameraOffset", "m_Offset": [0, 1, -2]}, {"type": "HightAdjust"}]})");
  frames(1);
  auto* adjust = object("Cam")->GetComponent<HightAdjust>();
  auto* offset = object("Cam")->GetComponent<platform::CameraOffset>();
  // Depends on the screen the test runs with, so it is read from the component and the offsets
  // below are checked relative to it.
  const float correction = adjust->Offset.z;
  EXPECT_FLOAT_EQ(offset->m_Offset.z, -2 + correction);
  // Asks for 7 but gets 5, and the tilt follows the limited distance: 10 + 5 * 3 = 25 degrees, not
  // 31.
  adjust->SetpBack(7);
  seconds(1.1);
  EXPECT_NEAR(offset->m_Offset.z, -2 + correction - 5, 1e-4f);
  EXPECT_NEAR(offset->m_Offset.y, 1, 1e-4f);
  EXPECT_NEAR(object("Cam")->transform()->localEulerAngles().x, 25, 1e-3f);
}

class Rug : public PickupsScene {};

TEST_F(Rug, TheRollRunsAFixedStepPerFrameToTheFinishAndTheRugStretchesBehindIt) {
  loadWith(R"({"name": "Rug", "transform": {"position": [0, 0, 10]}, "components": [{"type": "RugMovemnt",
      "_Data": [{"img": "rug_red"}, {"img": "rug_gold"}], "Roll": {"ref": "Rug/Roll"},
      "SpriteObj": {"ref": "Rug/Laid:SpriteRenderer"}, "width": 3, "RollSpeed": 0.5}],
    "children": [{"name": "Roll", "active": false, "transform": {"position": [0, 0, 4]},
                  "components": [{"type": "MeshFilter", "primitive": "Cylinder"},
                                 {"type": "MeshRenderer", "materials": [{"name": "Roll"}]}]},
                 {"name": "Laid", "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "End", "transform": {"position": [0, 0, 15]}})");
  // The finish has to be known before the rug starts. It lies at 15 and the rug at 10, so the roll
  // has 5 units to go.
  manager->FinishLine = object("End")->transform();
  auto* rug = object("Rug")->GetComponent<RugMovemnt>();
  // The index picks the second entry of _Data, so the laid rug must use rug_gold.
  rug->StartWorking(ObjData{1});
  EXPECT_TRUE(object("Rug/Roll")->activeSelf());
  EXPECT_EQ(object("Rug/Roll")->transform()->localPosition().z, 0);  // rolled back to the start
  // Four frames of 0.5 bring the roll to 2. The laid rug is then 2 long and centred at 1, so it
  // reaches from the start to the roll.
  frames(4);
  EXPECT_FLOAT_EQ(object("Rug/Roll")->transform()->localPosition().z, 2);
  EXPECT_EQ(rug->SpriteObj->sprite, "rug_gold");
  EXPECT_FLOAT_EQ(rug->SpriteObj->size.x, 3);
  EXPECT_FLOAT_EQ(rug->SpriteObj->size.y, 2);
  EXPECT_FLOAT_EQ(rug->SpriteObj->transform()->localPosition().z, 1);
  // Twenty more frames would carry the roll to 12. It gets to the finish after six of them and
  // must stay at 5, hidden, with the work switched off.
  frames(20);
  EXPECT_FALSE(rug->canWork);
  EXPECT_FALSE(object("Rug/Roll")->activeSelf());
  EXPECT_FLOAT_EQ(object("Rug/Roll")->transform()->localPosition().z, 5);  // stopped at the finish
}

}  // namespace
}  // namespace game::testing
