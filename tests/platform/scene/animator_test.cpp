/*
 * Exercises the animator end to end. A controller, parsed from JSON text, built in code or read
 * from an assets folder, is registered or found by name, bound to an Animator, and driven by
 * parameters, Play calls and frames of 0.02 s. State changes are checked through the animator and
 * the AnimationJournal, refusals through the Log or an error string. The journal, the log, the
 * registered controllers and the assets root are static and outlive a single test, so the tests
 * clear or reset the ones they depend on.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/scene/animator.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// The expectations below are worked out from these lengths, which are in seconds, so changing one
// means recomputing them. Dance lasts 0.45 s, which falls between two 0.02 s frames and leaves
// time to carry into Idle. Sit does not loop and names no next state, so it is held past its end.
// No transition leads to Fall, so it is reached only through Play.
constexpr const char* kBride = R"({
  "defaultState": "Idle",
  "anyState": [{"onTrigger": "Dance", "to": "Dance"}, {"whenBool": "Sit", "to": "Sit"}],
  "states": [
    {"name": "Idle", "length": 2, "transitions": [{"onTrigger": "Running", "to": "Run"}]},
    {"name": "Run", "length": 0.8, "transitions": [
      {"whenBool": "Stop", "to": "Idle"},
      {"onTrigger": "Running", "to": "Run"},
      {"onTrigger": "Slap", "to": "Slapped"}]},
    {"name": "Slapped", "length": 0.4, "loop": false, "next": "Run"},
    {"name": "Dance", "length": 0.45, "loop": false, "next": "Idle"},
    {"name": "Sit", "length": 1, "loop": false},
    {"name": "Fall", "length": 1, "rootMotion": [0, 0, 2]}
  ]
})";

// Plays "Sit" in the Update of a chosen frame and notes its normalized time in LateUpdate.
class PlayOnFrame : public Component {
  AISLE_COMPONENT(PlayOnFrame)

 public:
  // The frameCount to act on. Set it ahead of the current count, or neither method finds its
  // frame.
  uint64_t frame = 0;
  // Stays at -1 if the chosen frame never comes, so a cue that did not run cannot pass for a
  // normalized time of 0.
  float seenInLateUpdate = -1;
  void Update() override {
    if (world().clock().frameCount == frame) GetComponent<Animator>()->Play("Sit");
  }
  // LateUpdate follows Update within the same frame, so this reading shows whether the newly
  // played state was already advanced in the frame that started it.
  void LateUpdate() override {
    if (world().clock().frameCount == frame) seenInLateUpdate = GetComponent<Animator>()->normalizedTime();
  }
};

struct AnimatorTest : ::testing::Test {
  World world;
  // Holds the world declared above it, so the order of these two members matters. Each frame is
  // 0.02 s: 50 frames make a second.
  FrameLoop loop{world, 0.02};
  GameObject* bride = nullptr;
  Animator* anim = nullptr;

  // A fatal failure here keeps the test body from running, so the tests may use bride and anim
  // without null checks. The journal is cleared before the controller is bound, because binding
  // already records the entry into the default state.
  void SetUp() override {
    Log::Clear();
    AnimationJournal::Clear();
    AnimatorController controller;
    auto error = Content::ReadRecordText(kBride, "animators/Bride.json", controller);
    ASSERT_FALSE(error) << error->text();
    // The JSON carries no name, and the animator binds by name below, so it has to be set before
    // registering.
    controller.name = "Bride";
    ASSERT_TRUE(RuntimeAnimatorController::Register(controller));
    bride = world.CreateObject("Bride");
    anim = bride->AddComponent<Animator>();
    anim->setRuntimeAnimatorController("Bride");
  }
  // The world goes away with the fixture, but registered controllers do not. Without this, "Bride"
  // and whatever a test added would still be found by later tests.
  void TearDown() override { RuntimeAnimatorController::ClearRegistered(); }

  // Needs a journal that is not empty. SetUp guarantees that by binding a controller, which
  // records a change with the cause "default".
  const AnimatorStateChange& last() const { return AnimationJournal::Entries().back(); }
};

// The rows share one animator and build on each other, so they cannot be reordered or run alone.
// Slap, set in the second row, stays pending until the fourth, and Stop and Sit remain true once
// set.
TEST_F(AnimatorTest, TriggersAndBoolsDriveTheTransitions) {
  struct Row {
    const char* what;
    // Null when the row only lets frames pass.
    std::function<void(Animator&)> act;
    int frames;
    const char* state;
    const char* cause;  // of the latest change
    size_t changes;     // state changes during the row
  };
  // Running leads to Run in one frame, and the pending Slap fires only in the next, so a frame
  // makes one trigger transition here. Slapped is entered at time 0 and lasts 0.4 s, which is 20
  // frames. The 21st takes it clearly past the end and into Run. Run restarting itself still
  // counts as a change, while 60 frames in Sit, 1.2 s of a 1 s state, count none.
  const Row rows[] = {
      {"starts in its default state", nullptr, 1, "Idle", "default", 0},
      {"a trigger the state does not take waits", [](Animator& a) { a.SetTrigger("Slap"); }, 3, "Idle", "default", 0},
      {"a trigger the state takes fires in the same frame", [](Animator& a) { a.SetTrigger("Running"); }, 1, "Run",
       "trigger:Running", 1},
      {"the waiting trigger fires from the new state", nullptr, 1, "Slapped", "trigger:Slap", 1},
      {"a state that does not loop moves on at its end", nullptr, 21, "Run", "end", 1},
      {"a trigger may restart the state it is in", [](Animator& a) { a.SetTrigger("Running"); }, 1, "Run",
       "trigger:Running", 1},
      {"a bool transition", [](Animator& a) { a.SetBool("Stop", true); }, 1, "Idle", "bool:Stop", 1},
      {"an any-state bool transition", [](Animator& a) { a.SetBool("Sit", true); }, 1, "Sit", "bool:Sit", 1},
      {"a bool that holds does not restart its state", nullptr, 60, "Sit", "bool:Sit", 0},
      {"an any-state trigger", [](Animator& a) { a.SetTrigger("Dance"); }, 1, "Dance", "trigger:Dance", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Taken before the action, so the difference covers both the action and its frames and leaves
    // out what earlier rows recorded.
    size_t before = AnimationJournal::Entries().size();
    if (row.act) row.act(*anim);
    loop.frames(row.frames);
    EXPECT_EQ(anim->CurrentStateName(), row.state);
    EXPECT_EQ(last().cause, row.cause);
    EXPECT_EQ(AnimationJournal::Entries().size() - before, row.changes);
  }
  EXPECT_FALSE(anim->IsTriggerSet("Dance"));  // a trigger is used up by its transition
  // The any-state bool still holds, so it takes the animator back from any other state.
  loop.frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Sit");
  EXPECT_EQ(last().from, "Dance");
  // A state without a next one plays on past its end, holding its last pose.
  anim->SetBool("Sit", false);
  anim->Play("Sit");
  loop.seconds(1.5);
  EXPECT_EQ(anim->CurrentStateName(), "Sit");
  EXPECT_NEAR(anim->normalizedTime(), 1.5, 0.03);
}

TEST_F(AnimatorTest, StatesPlayForTheirAuthoredLengths) {
  anim->SetTrigger("Dance");
  // The frame that takes the trigger enters Dance at time 0 and does not advance it. The frame
  // counts below therefore start after this one.
  loop.frames(1);
  ASSERT_EQ(anim->CurrentStateName(), "Dance");
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Dance"));
  EXPECT_FLOAT_EQ(info.length, 0.45f);
  EXPECT_FALSE(info.loop);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0);

  loop.frames(12);  // 0.24 s
  EXPECT_NEAR(anim->normalizedTime(), 0.24 / 0.45, 1e-4);
  loop.frames(10);  // 0.44 s
  EXPECT_EQ(anim->CurrentStateName(), "Dance");
  loop.frames(1);  // 0.46 s: Dance is over and Idle has played the 0.01 s left over
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_EQ(last().cause, "end");
  EXPECT_NEAR(anim->normalizedTime(), 0.01 / 2, 1e-4);

  // The animator's speed plays every state faster.
  anim->speed = 2;
  anim->SetTrigger("Dance");
  loop.frames(1);
  loop.frames(11);  // 0.44 s of the state
  EXPECT_EQ(anim->CurrentStateName(), "Dance");
  loop.frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  // A looping state counts its passes.
  anim->speed = 1;
  anim->Play("Idle");
  // 2.5 s of the 2 s Idle is one full pass and a quarter of the next, hence 1.25. The whole part
  // counts the passes and is not wrapped away.
  loop.seconds(2.5);
  EXPECT_NEAR(anim->normalizedTime(), 1.25, 1e-3);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayChangesTheStateAtOnceAndRootMotionMovesTheObject) {
  anim->Play("Fall");
  EXPECT_EQ(anim->CurrentStateName(), "Fall");
  EXPECT_EQ(last().cause, "play");
  // The second argument is a normalized start time: 0.5 begins halfway through, whatever the
  // state's length.
  anim->Play("Dance", 0.5f);
  EXPECT_NEAR(anim->normalizedTime(), 0.5, 1e-6);

  // A state played during the frame is at its beginning when the frame ends.
  auto* cue = bride->AddComponent<PlayOnFrame>();
  // Two frames ahead, so the cue fires in the last frame of the loop call below. Dance, started at
  // 0.225 s of 0.45 s, is still playing when Sit replaces it.
  cue->frame = world.clock().frameCount + 2;
  loop.frames(2);
  EXPECT_EQ(anim->CurrentStateName(), "Sit");
  EXPECT_FLOAT_EQ(cue->seenInLateUpdate, 0);
  loop.frames(1);
  EXPECT_NEAR(anim->normalizedTime(), 0.02, 1e-6);

  Log::Clear();
  // An unknown state is refused with one log entry that names it, and the current state plays on.
  anim->Play("Nowhere");
  EXPECT_EQ(anim->CurrentStateName(), "Sit");
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_NE(Log::Entries()[0].text.find("Nowhere"), std::string::npos);

  // Root motion moves along the object's own axes, only while it is switched on.
  bride->transform()->setEulerAngles(Vec3(0, 90, 0));
  anim->Play("Fall");
  loop.seconds(1);
  EXPECT_NEAR(bride->transform()->position().x, 0, 1e-5);  // off by default
  // The second played with the switch off is not made up later: x goes from 0 to 2, not to 4.
  anim->applyRootMotion = true;
  loop.seconds(1);
  EXPECT_NEAR(bride->transform()->position().x, 2, 1e-3);
  EXPECT_NEAR(bride->transform()->position().z, 0, 1e-3);
  anim->applyRootMotion = false;
  loop.seconds(1);
  EXPECT_NEAR(bride->transform()->position().x, 2, 1e-3);
}

TEST_F(AnimatorTest, HidingStartsAfreshUnlessTheStateIsKept) {
  anim->SetTrigger("Running");
  anim->SetFloat("Confidence", 0.7f);
  anim->SetInteger("Cheering", 2);
  loop.frames(1);
  ASSERT_EQ(anim->CurrentStateName(), "Run");

  bride->SetActive(false);
  // Set while the object is hidden, to show that such a trigger does not survive the reset. Dance
  // is an any-state transition, so a surviving trigger would fire in the first frame after
  // showing.
  anim->SetTrigger("Dance");
  loop.frames(5);
  bride->SetActive(true);
  // Checked before a frame runs: showing the object is itself what resets the state and
  // parameters.
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(anim->GetFloat("Confidence"), 0);
  EXPECT_EQ(anim->GetInteger("Cheering"), 0);
  loop.frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");  // the trigger set while hidden is gone

  // With this set, hiding and showing keep both the state and the parameters, so Run and 0.7 come
  // back where Idle and 0 did before.
  anim->keepAnimatorStateOnDisable = true;
  anim->SetTrigger("Running");
  anim->SetFloat("Confidence", 0.7f);
  loop.frames(1);
  bride->SetActive(false);
  bride->SetActive(true);
  EXPECT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(anim->GetFloat("Confidence"), 0.7f);

  // Playing on a hidden animator does nothing.
  bride->SetActive(false);
  Log::Clear();
  anim->Play("Dance");
  // The state is kept, so had Play taken effect, Dance would show up here instead of Run. The
  // refusal leaves one log entry.
  bride->SetActive(true);
  EXPECT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_EQ(Log::Entries().size(), 1u);
}

TEST_F(AnimatorTest, ASwappedControllerStartsFromItsDefaultState) {
  AnimatorController runner;
  runner.name = "Runner";
  // No default state is named, so the first one, Jog, serves as the default.
  runner.states.resize(2);
  runner.states[0].name = "Jog";
  runner.states[1].name = "Sprint";
  ASSERT_TRUE(RuntimeAnimatorController::Register(runner));

  anim->SetTrigger("Running");
  loop.frames(1);
  anim->SetBool("Stop", true);
  // Swapping on a visible animator takes effect without a frame: it enters the new default state
  // and drops the parameters, Stop among them.
  anim->setRuntimeAnimatorController("Runner");
  EXPECT_EQ(anim->runtimeAnimatorController().name(), "Runner");
  EXPECT_EQ(anim->CurrentStateName(), "Jog");
  EXPECT_FALSE(anim->GetBool("Stop"));
  EXPECT_FALSE(anim->HasState("Run"));

  Log::Clear();
  // A name that finds nothing leaves the bound controller in place and logs one entry.
  anim->setRuntimeAnimatorController("Missing");
  EXPECT_EQ(anim->runtimeAnimatorController().name(), "Runner");
  EXPECT_EQ(Log::Entries().size(), 1u);

  // Two animators given the same controller share it.
  Animator* other = world.CreateObject("Groom")->AddComponent<Animator>();
  other->setRuntimeAnimatorController(RuntimeAnimatorController::Find("Runner"));
  EXPECT_TRUE(other->runtimeAnimatorController() == anim->runtimeAnimatorController());
}

TEST_F(AnimatorTest, AControllerSwappedWhileTheStateIsKeptPlaysThatStateAsItHasIt) {
  AnimatorController slow;
  slow.name = "SlowBride";
  slow.states.resize(2);
  slow.states[0].name = "Idle";
  slow.states[1].name = "Run";
  slow.states[1].length = 3;
  ASSERT_TRUE(RuntimeAnimatorController::Register(slow));
  AnimatorController other;
  other.name = "Other";
  other.states.resize(1);
  other.states[0].name = "Jog";
  ASSERT_TRUE(RuntimeAnimatorController::Register(other));

  anim->keepAnimatorStateOnDisable = true;
  anim->SetTrigger("Running");
  // The first frame enters Run at 0 and the second plays 0.02 s of it. That time is carried
  // through the swap below.
  loop.frames(2);
  ASSERT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).length, 0.8f);

  // Swapped while hidden, the animator comes back in its state, now the new controller's.
  bride->SetActive(false);
  anim->setRuntimeAnimatorController("SlowBride");
  bride->SetActive(true);
  ASSERT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).length, 3.0f);
  loop.frames(5);
  // The seconds played are kept, not the fraction: 0.02 s from before and five frames make 0.12 s
  // of 3 s, or 0.04. Keeping the old fraction, 0.02 / 0.8 = 0.025, would give about 0.058.
  EXPECT_NEAR(anim->normalizedTime(), (0.02 + 0.1) / 3, 1e-4);  // a frame of it before

  // A controller without that state has no current state to play.
  bride->SetActive(false);
  anim->setRuntimeAnimatorController("Other");
  bride->SetActive(true);
  // The kept name is still reported although the new controller lacks that state. The state info
  // and the normalized time are what show that nothing is playing.
  EXPECT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
}

TEST(AnimatorControllerFiles, BadControllersAreRefusedWithTheReason) {
  // The process id keeps test processes running at the same time out of each other's files.
  std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("aisle-animators-" + std::to_string(::getpid()));
  std::filesystem::create_directories(assets / "animators");
  Content::SetAssetsRoot(assets);
  struct Case {
    const char* what;
    const char* text;
    const char* reason;
  };
  // Each text has one mistake, and the reason is a part of the message that must point at it. The
  // misspelt "lenght" has to stay misspelt, or its case becomes a valid controller.
  const Case cases[] = {
      {"no states", R"({"states": []})", "no states"},
      {"a transition to a missing state",
       R"({"states": [{"name": "Idle", "transitions": [{"onTrigger": "Go", "to": "Run"}]}]})",
       "states[0].transitions[0].to: no state 'Run'"},
      {"a transition without a condition", R"({"states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]})",
       "needs onTrigger or whenBool"},
      {"a next state that is missing", R"({"states": [{"name": "Idle", "loop": false, "next": "Run"}]})",
       "states[0].next: no state 'Run'"},
      {"a missing default state", R"({"defaultState": "Run", "states": [{"name": "Idle"}]})", "defaultState"},
      {"two states of one name", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "two states"},
      {"a length of the wrong type", R"({"states": [{"name": "Idle", "length": "long"}]})", "states[0].length"},
      {"a misspelt field", R"({"states": [{"name": "Idle", "lenght": 1}]})", "unknown field"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "Case" + std::to_string(n++);
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before Find reads it. Each case has its own name and so its own file.
    std::ofstream(assets / "animators" / (name + ".json")) << c.text;
    std::string error;
    EXPECT_FALSE(RuntimeAnimatorController::Find(name, &error));
    EXPECT_NE(error.find("animators/" + name + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::ofstream(assets / "animators" / "Good.json") << R"({"states": [{"name": "Idle"}]})";
  RuntimeAnimatorController good = RuntimeAnimatorController::Find("Good");
  ASSERT_TRUE(good);
  EXPECT_EQ(good.name(), "Good");
  EXPECT_TRUE(RuntimeAnimatorController::Find("Good") == good);  // read once

  // The root is static, so it is reset before its folder is deleted.
  Content::SetAssetsRoot({});
  RuntimeAnimatorController::ClearRegistered();
  std::filesystem::remove_all(assets);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A copy of an animator holds the controller that binding to its original's controller by name
// gives at the time of the copy, and the original's other fields.
TEST_F(AnimatorTest, ACopyHoldsWhatTheControllersNameFinds) {
  anim->speed = 1.5f;
  anim->applyRootMotion = true;
  anim->keepAnimatorStateOnDisable = true;
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  // Kept for comparison, because the name "Bride" is later registered for another controller.
  const RuntimeAnimatorController first = anim->runtimeAnimatorController();

  GameObject* copy = Content::Instantiate(world, *bride, nullptr);
  ASSERT_NE(copy, nullptr);
  const Animator* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->runtimeAnimatorController() == first);
  EXPECT_EQ(copied->speed, 1.5f);
  EXPECT_TRUE(copied->applyRootMotion);
  EXPECT_TRUE(copied->keepAnimatorStateOnDisable);
  EXPECT_EQ(copied->updateMode, AnimatorUpdateMode::UnscaledTime);

  // A controller registered anew under the name is what the name finds from then on.
  AnimatorController replacement;
  replacement.name = "Bride";
  replacement.states.emplace_back().name = "Idle";
  const RuntimeAnimatorController second = RuntimeAnimatorController::Register(replacement);
  ASSERT_TRUE(second);
  copy = Content::Instantiate(world, *bride, nullptr);
  ASSERT_NE(copy, nullptr);
  // The original was not bound again, yet its copy gets the new controller: copying looks the name
  // up instead of passing on the original's handle.
  EXPECT_TRUE(copy->GetComponent<Animator>()->runtimeAnimatorController() == second);
  EXPECT_EQ(copy->GetComponent<Animator>()->CurrentStateName(), "Idle");

  // A controller registered without a name is bound to by no name: the copy holds none.
  AnimatorController nameless;
  nameless.states.emplace_back().name = "Idle";
  anim->setRuntimeAnimatorController(RuntimeAnimatorController::Register(nameless));
  ASSERT_TRUE(anim->runtimeAnimatorController());
  // The copy itself still succeeds here. Only its controller is empty, unlike a name whose file is
  // gone, where the whole copy is refused.
  copy = Content::Instantiate(world, *bride, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->GetComponent<Animator>()->runtimeAnimatorController());
}

// A controller read from a file is the one of the assets folder of the time of the copy: a copy
// made after the folder changed reads the new folder's file, and is refused when it has none.
TEST_F(AnimatorTest, ACopyOfAnAnimatorWithAControllerFileReadsTheFolderOfTheTime) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("aisle-animator-copies-" + std::to_string(::getpid()));
  // Folder "none" gets an animators directory but no Prop.json, so looking up the name there
  // fails.
  for (const char* folder : {"one", "two", "none"}) std::filesystem::create_directories(base / folder / "animators");
  std::ofstream(base / "one" / "animators" / "Prop.json") << R"({"states": [{"name": "Spin"}]})";
  std::ofstream(base / "two" / "animators" / "Prop.json") << R"({"states": [{"name": "Wobble"}]})";
  // The root must be set before binding, since Prop is not registered and its name is resolved
  // from the folder's file.
  Content::SetAssetsRoot(base / "one");
  anim->setRuntimeAnimatorController("Prop");
  const RuntimeAnimatorController fromOne = anim->runtimeAnimatorController();
  ASSERT_TRUE(fromOne);

  struct Case {
    const char* folder;
    const char* state;  // the copy's state, null when the copy is refused
  };
  // Folder "one" comes again after "two" to show that going back finds the controller first read
  // there, not a second one.
  const Case cases[] = {{"one", "Spin"}, {"two", "Wobble"}, {"one", "Spin"}, {"none", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    Content::SetAssetsRoot(base / c.folder);
    Log::Clear();
    GameObject* copy = Content::Instantiate(world, *bride, nullptr);
    if (!c.state) {
      EXPECT_EQ(copy, nullptr);
      ASSERT_FALSE(Log::Entries().empty());
      EXPECT_NE(Log::Entries().back().text.find("no animator controller 'Prop'"), std::string::npos);
      continue;
    }
    ASSERT_NE(copy, nullptr);
    const Animator* copied = copy->GetComponent<Animator>();
    EXPECT_TRUE(copied->runtimeAnimatorController() == RuntimeAnimatorController::Find("Prop"));
    // Compares two truth values: the copy shares the first controller exactly when the folder is
    // "one". The std::string makes it a comparison of text, not of pointers.
    EXPECT_EQ(copied->runtimeAnimatorController() == fromOne, std::string(c.folder) == "one");
    EXPECT_EQ(copied->CurrentStateName(), c.state);
  }

  Content::SetAssetsRoot({});
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace platform
