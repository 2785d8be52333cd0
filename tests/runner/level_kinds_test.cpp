// The table of level kinds: every type has its entry, and each entry sets her up, runs, finishes
// and revives the level its own way, telling in the log what of its kind is not built yet.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/outside/device.h"
#include "runner/level_kind.h"
#include "runner_scene.h"

namespace game::testing {
namespace {

using LevelType = LevelProperties::LevelType;

// Gives the texts of one level in the order they were logged. Entries pile up until Log::Clear, so
// a test clears the log before the step whose messages it wants to see.
std::vector<std::string> logged(platform::LogLevel level) {
  std::vector<std::string> texts;
  for (const platform::LogEntry& e : platform::Log::Entries()) {
    if (e.level == level) texts.push_back(e.text);
  }
  return texts;
}
std::vector<std::string> warnings() { return logged(platform::LogLevel::Warning); }

TEST(LevelKinds, EveryLevelTypeHasItsOwnEntryAndASecondOneIsRefused) {
  // Walks the enum's name table, so a type added there without an entry fails here. The cast
  // relies on the values running from 0 in the order of the names.
  for (size_t i = 0; i < std::size(platform::EnumNames<LevelType>::names); ++i) {
    const auto type = static_cast<LevelType>(i);
    SCOPED_TRACE(LevelTypeName(type));
    const LevelKind* kind = levelKindOf(type);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->type, type);
    // The table is indexed by the type's value, so an entry registered out of place would be
    // caught even if levelKindOf found it.
    EXPECT_EQ(levelKinds()[i], kind);
    EXPECT_NE(kind->rig, nullptr);
    EXPECT_NE(kind->finishLine, nullptr);
    EXPECT_NE(kind->handsOverTo, nullptr);
    EXPECT_NE(kind->worth, nullptr);
    EXPECT_NE(kind->collection, nullptr);
  }
  platform::Log::Clear();
  // Static, so its address would stay valid after the test if the table were to hold on to it.
  static const LevelKind second{.type = LevelType::Cake, .rig = &PlayerMovement::Bride};
  // A refused entry must leave the first one in place: the call returns false, the lookup still
  // gives another address, and one error is logged.
  EXPECT_FALSE(registerLevelKind(second));
  EXPECT_NE(levelKindOf(LevelType::Cake), &second);
  EXPECT_EQ(logged(platform::LogLevel::Error), std::vector<std::string>{"a second level kind for Cake is refused"});
}

class LevelKindsInPlay : public RunnerScene {};

// Each level type through set-up (and her first frame waiting at the start), the run, the finish
// line and a revive. The warnings are what the log gains in each of these steps.
TEST_F(LevelKindsInPlay, EachTypeSetsUpRunsFinishesAndRevivesItsOwnWay) {
  using Texts = std::vector<std::string>;
  // One row per level type and ending, with what must hold after each step.
  struct Case {
    const char* type;
    const char* ending;
    const char* rig;
    int turnAngle;
    // Compared whole and in order with the warnings of their step, so an extra, missing or swapped
    // message fails. An empty list means the step must stay silent.
    Texts setUp, run, finish, revive;
    // These vary independently: Ring is not stopped by its finish, Cake no longer moves forward
    // after it, and StairsEnding is the one ending here that finishes on the track.
    bool stoppedAfterFinish, movingAfterFinish, endsOnTrack;
    // The beginning of the collected record. It is matched with rfind at position 0, which returns
    // 0 only when the record starts with this text, so what follows may differ from run to run.
    std::string collection;
  };
  // DressUp has two rows because the ending style, not the level type, decides there whether the
  // level ends on the track.
  const Case cases[] = {
      {"DressUp", "StairsEnding", "Bride", 30, {}, {}, {}, {}, true, true, true,
       R"({"kind":"DressUp","beautyScore":0.0,"dress":{"index":0,)"},
      {"DressUp", "KissOnly", "Bride", 30, {}, {}, {}, {}, true, true, false,
       R"({"kind":"DressUp","beautyScore":0.0,"dress":{"index":0,)"},
      {"FitFat", "KissOnly", "Bride", 30, {"FitFat level: the fit/fat controller is not built yet: nothing shapes her body"},
       {"FitFat level: the fit/fat controller is not built yet: no chase of the groom starts"},
       {},
       {"FitFat level: the fit/fat controller is not built yet: a revive cannot catch the groom"}, true, true, false,
       R"({"kind":"FitFat","built":false,"FatLevel":0.0})"},
      {"Cake", "simple", "Cake", 0, {"Cake level: the cake is not built yet: no cake to set up",
        "Cake level: the cake is not built yet: no chain of pieces follows her"},  // from her first waiting frame
       {},
       {"Cake level: the verdict ending is not built yet: nothing judges the cake",
        "Cake level: the cake is not built yet: no pieces to gather at the finish"},
       {}, true, false, false, R"({"kind":"Cake","built":false})"},
      {"Ring", "simple", "Ring", 0, {"Ring level: the ring is not built yet: no ring to set up",
        "Ring level: the ring is not built yet: no chain of pieces follows her"},  // from her first waiting frame
       {},
       {"Ring level: the ring is not built yet: no chain to count at the finish",
        "Ring level: the verdict ending is not built yet: nothing judges the ring"},
       {}, false, true, false, R"({"kind":"Ring","built":false})"},
      {"Car", "simple", "Car", 15, {"Car level: the car is not built yet: no car to set up"}, {},
       {"Car level: the car is not built yet: no car to stop at the finish",
        "Car level: the verdict ending is not built yet: nothing judges the car"},
       {"Car level: the verdict ending is not built yet: a revive cannot force the verdict"}, true, true, false,
       R"({"kind":"Car","built":false})"},
      {"GroomMakeover", "KissOnly", "Bride", 30, {}, {},
       {"GroomMakeover level: the groom's outfit is not built yet: no dressed groom meets her at the end"}, {}, true, true,
       false, R"({"kind":"GroomMakeover","built":false})"},
      {"Bestie", "BestieEnding", "Bestie", 30, {"Bestie level: the best friend is not built yet: nobody to dress and set up"},
       {"Bestie level: the best friend is not built yet: nobody starts running"},
       {"Bestie level: the best friend is not built yet: nobody stops at the finish",
        "Bestie level: the best-friend ending is not built yet: no best-friend scene ends the level"},
       {"Bestie level: the best-friend ending is not built yet: a revive cannot give the good finish"}, true, true, false,
       R"({"kind":"Bestie","built":false})"},
      {"Env_Decore", "KissOnly", "Bride", 30, {"Env_Decore level: the decor is not built yet: no decor to set up"}, {},
       {}, {}, true, true, false,
       R"({"kind":"Env_Decore","built":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.ending);
    // Cleared before the load, as the set-up messages are already logged by the time load returns.
    platform::Log::Clear();
    load(SceneOptions().type(c.type).endingStyle(c.ending));
    // An assertion that stops the test, since the checks after it read through PlayerRef.
    ASSERT_TRUE(player->PlayerRef);
    EXPECT_EQ(player->PlayerRef->name(), c.rig);
    EXPECT_TRUE(player->PlayerRef->gameObject()->activeSelf());
    EXPECT_EQ(player->TurnAngle, c.turnAngle);
    EXPECT_EQ(warnings(), c.setUp);
    // The beauty bar works for DressUp and Car and must be off for the other kinds.
    const bool beautyBar = std::string(c.type) == "DressUp" || std::string(c.type) == "Car";
    EXPECT_EQ(player->PlayerRef->CanBeautyBarWork, beautyBar);

    platform::Log::Clear();
    startRun();
    seconds(0.5);  // a frame's piece is told once, not every frame
    EXPECT_FALSE(player->TempStop);
    EXPECT_EQ(warnings(), c.run);

    platform::Log::Clear();
    // Called directly instead of running her to the end, so each kind's finish is tested without
    // depending on the length of its track.
    EXPECT_TRUE(player->FinishLine());
    EXPECT_EQ(player->TempStop, c.stoppedAfterFinish);
    EXPECT_EQ(player->CanMoveForword, c.movingAfterFinish);
    EXPECT_EQ(player->EndsOnTrack(), c.endsOnTrack);
    EXPECT_FALSE(manager->Resetbtn->activeSelf());
    // A rig may come without a heart bar, and kinds whose beauty bar is off are left out.
    if (player->PlayerRef->HeartBar && beautyBar) {
      // The car and the kiss ending have a meter of their own; the track's own finish keeps hers.
      EXPECT_EQ(player->PlayerRef->HeartBar->activeSelf(), c.endsOnTrack);
    }
    EXPECT_EQ(warnings(), c.finish);

    platform::Log::Clear();
    // Revived straight after the finish, so what is compared is just what each kind logs for a
    // revive.
    manager->Revive();
    EXPECT_EQ(warnings(), c.revive);

    // The record starts with these fields (the bride's first outfit is drawn at random).
    EXPECT_EQ(player->kind()->collection(*player).rfind(c.collection, 0), 0u) << player->kind()->collection(*player);
    // Takes the level away before the next row loads its own, so that no row runs beside an
    // earlier player.
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(LevelKindsInPlay, AMissingPieceIsToldOncePerLevelAndAgainOnTheNextLevel) {
  // The second pass shows that the memory of what has been told belongs to the level: it must log
  // the same three texts again.
  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE(level);
    // Without this the second pass would see the first level's three warnings as well.
    platform::Log::Clear();
    load(SceneOptions().type("Cake"));
    startRun();
    seconds(1);
    // Two hurdles, but one warning expected: repeats within a level stay silent, just like the
    // chain warning that could come with every frame.
    player->Hurdle(player->transform());
    player->Hurdle(player->transform());
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Cake level: the cake is not built yet: no cake to set up",
                                                   "Cake level: the cake is not built yet: no chain of pieces follows her",
                                                   "Cake level: the cake is not built yet: a hurdle takes no piece"}));
    world.DestroyScene(world.activeScene());
  }
}

TEST_F(LevelKindsInPlay, AHurdleThatTakesNoPieceOnlyShakesThePhone) {
  load(SceneOptions().type("Ring"));
  startRun();
  player->Hurdle(player->transform());
  seconds(0.3);
  // A knock-back would have pulled the desired speed away from the normal one.
  EXPECT_FLOAT_EQ(player->desireForwordSpeed, player->ForwordSpeed);  // no knock-back
  // Exactly one vibration. The assertion also protects the access to the first call below.
  ASSERT_EQ(device.Calls("Vibrate").size(), 1u);
  // The device records the length as text. Any whole number from 55 to 64 passes, both ends
  // included.
  const int ms = std::stoi(device.Calls("Vibrate")[0].argument);
  EXPECT_GE(ms, 55);
  EXPECT_LE(ms, 64);
}

// Notes, not warnings: every dress-up level runs without the squad, and every level hides the
// screens of the kinds that have them.
TEST_F(LevelKindsInPlay, WhatEveryLevelGoesWithoutIsANoteNotAWarning) {
  load();
  EXPECT_TRUE(warnings().empty());
  const std::vector<std::string> notes = logged(platform::LogLevel::Info);
  for (const char* note : {"DressUp level: the squad is not built yet: no friends follow her",
                           "FitFat level: the fit/fat bar is not built yet: no bar to hide",
                           "Bestie level: the best friend's heart bar and choice panel are not built yet: nothing to hide"}) {
    // Other notes may stand beside these, so each is counted on its own. It must appear exactly
    // once: zero means it was not told, two that it was repeated.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), note), 1) << note;
  }
}

TEST(LevelKinds, BotsWeighTheCarriedCashThenAHundredthOfTheCoinsAndHalfAUnitForAKey) {
  struct Case {
    const char* what;
    // In order: cash before, cash after, coins gained and keys gained. Cash is a pair of balances,
    // while coins and keys are differences already.
    PickupChange change;
    double worth;
  };
  // Worth is the cash difference plus coins / 100 plus keys / 2. Going from 100 to 70 gives -30,
  // 20 coins give 0.2, and a tax of 50 coins gives -0.5.
  const Case cases[] = {
      {"cash gained", {100, 150, 0, 0}, 50},
      {"cash lost", {100, 70, 0, 0}, -30},
      {"a coin", {100, 100, 20, 0}, 0.2},
      {"a tax", {100, 100, -50, 0}, -0.5},
      {"a key", {100, 100, 0, 1}, 0.5},
  };
  // Both kinds have to weigh a pickup alike, so a bot's choice does not shift between them.
  for (LevelType type : {LevelType::DressUp, LevelType::Car}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(LevelTypeName(type)) + ": " + c.what);
      EXPECT_DOUBLE_EQ(levelKindOf(type)->worth(c.change), c.worth);
    }
  }
}

}  // namespace
}  // namespace game::testing
