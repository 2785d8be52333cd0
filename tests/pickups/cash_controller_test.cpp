// The bride's pile of cash: what each operation does to the amount, when the run fails, how many
// notes the pile shows and how its counter counts.

#include <climits>
#include <functional>
#include <string>

#include "pickups_scene.h"
#include "platform/content/content.h"
#include "platform/core/block_pool.h"
#include "platform/core/game_object.h"
#include "platform/ui/text_label.h"

namespace game::testing {
namespace {

class CashPile : public PickupsScene {};

TEST_F(CashPile, ActionChangesTheAmountAndAnAmountOfZeroOrLessFailsTheRun) {
  struct Case {
    const char* what;
    int amount;
    MathTypes type;
    int value;
    int result;
    bool fails;
  };
  const Case cases[] = {
      {"add", 10, MathTypes::AddCash, 5, 15, false},
      {"subtract leaving 1", 10, MathTypes::SubtructCash, 9, 1, false},
      {"subtract leaving exactly 0", 10, MathTypes::SubtructCash, 10, 0, true},
      {"subtract below 0", 10, MathTypes::SubtructCash, 25, -15, true},
      {"multiply", 7, MathTypes::MultiplayCash, 3, 21, false},
      {"multiply by 0", 7, MathTypes::MultiplayCash, 0, 0, true},
      {"divide, truncated", 7, MathTypes::DivideCash, 2, 3, false},
      {"divide below 1", 3, MathTypes::DivideCash, 4, 0, true},
      {"divide by 0", 7, MathTypes::DivideCash, 0, 0, true},
      {"a multiplication past the int range stays positive", INT_MAX / 2, MathTypes::MultiplayCash, 4, INT_MAX, false},
      {"an unknown kind changes nothing", 7, static_cast<MathTypes>(9), 3, 7, false},
      {"an unknown kind on an empty pile still fails", 0, static_cast<MathTypes>(9), 3, 0, true},
  };
  loadWith("");
  startRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->LevelFailScreen->gameObject()->SetActive(false);
    cash().Reset(c.amount);
    cash().Action(c.type, c.value);
    EXPECT_EQ(cash().totalCash, c.result);
    EXPECT_EQ(ApplyMath(c.type, c.amount, c.value), c.result);
    seconds(2.1);
    EXPECT_EQ(failShown(), c.fails);
    if (c.fails) {
      EXPECT_TRUE(player->TempStop);
      EXPECT_EQ(manager->LevelFailScreen->VideoBtnTxt->text, "Revive");
      EXPECT_EQ(manager->LevelFailScreen->TitleTxt->text, "YOU FAILED");
    }
  }
}

TEST_F(CashPile, ThePileShowsOneNotePerRatioOfCashUpToItsLimitAndReusesItsNotes) {
  struct Case {
    int amount;
    int notes;
  };
  // The bride's pile: 5 cash a note, at most 1000 notes, all of them made when the level loads.
  const Case cases[] = {{4, 0}, {5, 1}, {14, 2}, {10000, 1000}};
  loadWith("");
  ASSERT_EQ(cash().Ratio, 5);
  ASSERT_EQ(cash().MaxCashLimit, 1000);
  ASSERT_EQ(cash().totalPoolCash, 1000);
  const size_t objectsAtLoad = world.objects().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    cash().totalCash = c.amount;
    seconds(c.notes * 0.04 + 1);
    EXPECT_EQ(cash().TotalCashObjOnHand, c.notes);
    EXPECT_EQ(static_cast<int>(cash().AllCash.size()), c.notes);
    EXPECT_EQ(cash().totalPoolCash, 1000);
    int active = 0;
    for (const auto& note : cash().AllPooledCash) active += note && note->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, c.notes);
  }
  EXPECT_EQ(world.objects().size(), objectsAtLoad);  // no note was made while the pile grew

  // Spent notes go back to the pool and come out of it again, the first free one in the pool
  // first: the pile is made of the same notes in the same order.
  cash().totalCash = 50;
  seconds(990 / 100.0 + 1);  // two notes leave each frame
  EXPECT_EQ(cash().TotalCashObjOnHand, 10);
  cash().totalCash = 10000;
  seconds(1000 * 0.04 + 1);
  ASSERT_EQ(cash().TotalCashObjOnHand, 1000);
  EXPECT_EQ(cash().totalPoolCash, 1000);
  for (size_t k = 0; k < cash().AllCash.size(); ++k) {
    if (cash().AllCash[k] != cash().AllPooledCash[k]) ADD_FAILURE() << "note " << k << " is not the pool's note " << k;
  }
  EXPECT_EQ(world.objects().size(), objectsAtLoad);
}

// The pool's notes made at falling addresses (each in the room a note freed before it left, the last
// freed first): spent notes still come back out of the pool the first free one first, and no note
// is made for them.
TEST_F(CashPile, NotesMadeInRoomFreedBeforeAreReusedInTheOrderOfThePool) {
  if (!platform::BlockPool::keepsBlocks()) GTEST_SKIP() << "every object comes from the heap as it is";
  {
    const platform::Template note = platform::Content::LoadTemplate("prefabs/pickups/note");
    ASSERT_TRUE(note);
    platform::GameObject* holder = world.CreateObject("Holder");
    holder->SetActive(false);
    for (int k = 0; k < 1500; ++k) ASSERT_NE(platform::Content::Instantiate(world, note, holder->transform()), nullptr);
    world.DestroyImmediate(holder);
    world.Step(0);
  }
  loadWith("");
  ASSERT_EQ(cash().totalPoolCash, 1000);
  int falling = 0;
  for (size_t k = 1; k < cash().AllPooledCash.size(); ++k) {
    falling += std::less<>()(cash().AllPooledCash[k].get(), cash().AllPooledCash[k - 1].get()) ? 1 : 0;
  }
  ASSERT_GT(falling, 500);

  cash().totalCash = 100;
  seconds(20 * 0.04 + 1);
  ASSERT_EQ(cash().TotalCashObjOnHand, 20);
  cash().totalCash = 25;
  seconds(15 / 100.0 + 1.5);
  ASSERT_EQ(cash().TotalCashObjOnHand, 5);
  cash().totalCash = 150;
  seconds(30 * 0.04 + 1);
  ASSERT_EQ(cash().TotalCashObjOnHand, 30);
  EXPECT_EQ(cash().totalPoolCash, 1000);
  for (size_t k = 0; k < cash().AllCash.size(); ++k) {
    if (cash().AllCash[k] != cash().AllPooledCash[k]) ADD_FAILURE() << "note " << k << " is not the pool's note " << k;
  }
}

TEST_F(CashPile, NotesFillTheGridLayerByLayer) {
  loadWith("");
  cash().rows = 2;
  cash().col = 2;
  cash().rowDist = 1;
  cash().colDist = 1;
  cash().HeightPerCash = 0.5f;
  cash().totalCash = 6 * 5;
  seconds(2);
  ASSERT_EQ(cash().TotalCashObjOnHand, 6);
  auto at = [&](int k) { return cash().AllCash[static_cast<size_t>(k)]->transform()->localPosition(); };
  // Across is k mod rows, along is k mod col: notes 0 and 2 share a cell, as do 1 and 3.
  EXPECT_NEAR(at(0).x, -0.5f, 0.03f);
  EXPECT_NEAR(at(1).x, 0.5f, 0.03f);
  EXPECT_NEAR(at(0).z, -0.5f, 0.09f);
  EXPECT_NEAR(at(1).z, 0.5f, 0.09f);
  EXPECT_NEAR(at(2).x, at(0).x, 0.05f);
  EXPECT_NEAR(at(2).z, at(0).z, 0.14f);
  // Four notes make a layer; the fifth starts the next one up.
  EXPECT_FLOAT_EQ(at(3).y, 0);
  EXPECT_FLOAT_EQ(at(4).y, 0.5f);
}

TEST_F(CashPile, TheCounterCountsToTheAmountInAThirdOfASecond) {
  loadWith("");
  cash().Reset(0);
  EXPECT_EQ(cash().cashTxt->text, "$0");
  cash().totalCash = 100;
  frames(8);  // 0.16 s
  const std::string midway = cash().cashTxt->text;
  EXPECT_NE(midway, "$0");
  EXPECT_NE(midway, "$100");
  frames(10);
  EXPECT_EQ(cash().cashTxt->text, "$100");
  EXPECT_EQ(cash().tempCash, 100);

  // A negative amount is shown, and kept, as 0.
  cash().totalCash = -40;
  seconds(0.5);
  EXPECT_EQ(cash().totalCash, 0);
  EXPECT_EQ(cash().cashTxt->text, "$0");

  // At the largest pile a float holds the amounts only roughly; what the counter shows on the way
  // still lies between the two amounts.
  for (const int target : {INT_MAX - 1, INT_MAX / 2}) {
    SCOPED_TRACE(target);
    cash().Reset(INT_MAX);
    cash().totalCash = target;
    for (int frame = 0; frame < 18; ++frame) {
      frames(1);
      const long long shown = std::stoll(cash().cashTxt->text.substr(1));
      EXPECT_GE(shown, target);
      EXPECT_LE(shown, INT_MAX);
    }
    EXPECT_EQ(cash().cashTxt->text, "$" + std::to_string(target));
  }
}

TEST_F(CashPile, TheCounterShowsOnlyDuringTheRun) {
  loadWith("");
  platform::GameObject* counter = cash().cashTxt->transform()->parent()->gameObject();
  EXPECT_FALSE(counter->activeSelf());
  startRun();
  EXPECT_TRUE(counter->activeSelf());
}

}  // namespace
}  // namespace game::testing
