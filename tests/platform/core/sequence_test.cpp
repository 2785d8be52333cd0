/*
 * Runs sequences, the coroutines a component starts, through whole frames and compares the exact
 * order of what they did. A Runner component holds the coroutine bodies and a journal; the bodies
 * note their steps there, so an expected line such as "2:b out" fixes both the frame and the
 * order. The fixture pairs a world with a loop of 0.1 s frames: a test starts sequences, runs
 * frames and empties the journal with take() before the next stretch. The owner tests build a
 * fresh world per case instead, because their cases disable or destroy the runner.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Runs sequences and writes what they did, stamped with the frame, into a journal.
class Runner : public Component {
  AISLE_COMPONENT(Runner)

 public:
  std::vector<std::string> journal;
  bool flag = false;

  // Leaves a mark in each frame, which shows whether an end-of-frame wait resumed before or after
  // LateUpdate.
  void LateUpdate() override { note("late"); }

  // The count is still 0 before the first frame, so whatever StartSequence runs at once in a new
  // world is stamped 0.
  void note(const std::string& what) { journal.push_back(std::to_string(world().clock().frameCount) + ":" + what); }

  Sequence waits() {
    note("begin");
    co_await NextFrame{};
    note("next frame");
    co_await WaitForSeconds{0.25};
    note("0.25 s");
    co_await WaitForSecondsRealtime{0.2};
    note("0.2 s real");
    co_await EndOfFrame{};
    note("end of frame");
    // The lambda reads the member through this, so a test can set flag between frames and the wait
    // ends in the next one.
    co_await WaitUntil{[this] { return flag; }};
    note("flag");
  }

  // The label is taken by value: the coroutine frame keeps its own copy, which has to outlive the
  // statement that started the sequence.
  Sequence inner(std::string label) {
    note(label + " in");
    co_await NextFrame{};
    note(label + " out");
  }

  Sequence outer() {
    // The outer sequence goes on in the same frame in which the inner one ends: a's end and b's
    // start both fall in frame 1, b's end and the last note both in frame 2.
    co_await inner("a");
    co_await inner("b");
    note("outer done");
  }

  Sequence ticking(std::string label) {
    // Has no end of its own, so a tick missing from the journal means that something stopped the
    // sequence.
    while (true) {
      note(label);
      co_await NextFrame{};
    }
  }

  // A sequence whose frame is many times larger than the others.
  Sequence countsAHeap(int size) {
    // The array is used on both sides of the wait, so it has to live in the coroutine frame. The
    // sum taken after the wait shows that its contents survived: size 4 gives 0 + 1 + 2 + 3 = 6.
    // The size must not exceed the 2048 entries.
    std::array<int, 2048> heap{};
    for (int i = 0; i < size; ++i) heap[static_cast<size_t>(i)] = i;
    co_await NextFrame{};
    note("heap " + std::to_string(std::accumulate(heap.begin(), heap.end(), 0)));
  }

  Sequence endsOfFrames(std::string label, int count) {
    for (int i = 0; i < count; ++i) {
      // Each pass waits for one end of frame: a count of 3 started before frame 1 notes in frames
      // 1, 2 and 3.
      co_await EndOfFrame{};
      note(label);
    }
  }

  // Notes when the sequence holding it lets go of it (a copy moved on notes nothing).
  struct Keepsake {
    Runner* runner;
    std::string label;
    Keepsake(Runner* r, std::string l) : runner(r), label(std::move(l)) {}
    // Clears the source's runner, so that of the objects a keepsake passes through on its way into
    // the coroutine frame only the last one notes its destruction.
    Keepsake(Keepsake&& other) noexcept : runner(std::exchange(other.runner, nullptr)), label(std::move(other.label)) {}
    ~Keepsake() {
      if (runner) runner->note(label + " let go");
    }
  };
  // Needs one more resume after its last note to leave the loop: with frames = 1 it notes in frame
  // 0 and ends in frame 1.
  Sequence keeps(Keepsake kept, int frames) {
    for (int i = 0; i < frames; ++i) {
      note(kept.label);
      co_await NextFrame{};
    }
  }
  // Waits a frame first, so that the stops come while the frame's sequences are being run, some
  // already past their turn and others still to come.
  Sequence stopsAll(std::vector<SequenceHandle> handles) {
    co_await NextFrame{};
    for (SequenceHandle handle : handles) StopSequence(handle);
    note("stopped");
  }

  SequenceHandle held;
  // The first wait lets StartSequence return, so that held already names this sequence when it
  // stops itself. A running coroutine cannot be cut short: the body goes on to its next co_await,
  // and the last note must not be reached.
  Sequence stopsTheHeldOne() {
    co_await NextFrame{};
    StopSequence(held);
    co_await NextFrame{};
    note("never");
  }

  Sequence throwsAfterAFrame() {
    co_await NextFrame{};
    // Thrown after a wait, so the exception arises while a frame runs the sequence and not inside
    // StartSequence.
    throw std::runtime_error("broken");
  }

  Sequence deactivatesItself() {
    note("before");
    co_await NextFrame{};
    // Stops the sequence from within its own body, which still runs on to the next wait, so its
    // coroutine frame has to stay valid until then.
    gameObject()->SetActive(false);
    note("after deactivating");
    co_await NextFrame{};
    note("never");
  }
};

struct SequenceTest : ::testing::Test {
  // The world has to be declared first: members are initialised in this order, and both the loop
  // and the runner are made from it.
  World world;
  FrameLoop loop{world, 0.1};
  Runner* runner = world.CreateObject("R")->AddComponent<Runner>();

  std::vector<std::string> take() {
    std::vector<std::string> lines;
    for (std::string& line : runner->journal) {
      // The LateUpdate marks would clutter most expectations, so they are dropped here; a test
      // that needs them reads the journal directly.
      if (line.find(":late") == std::string::npos) lines.push_back(line);
    }
    runner->journal.clear();
    return lines;
  }
};

using Lines = std::vector<std::string>;

TEST_F(SequenceTest, EveryKindOfWait) {
  world.clock().timeScale = 0.5f;  // game time runs at half the real time
  runner->StartSequence(runner->waits());
  EXPECT_EQ(take(), (Lines{"0:begin"}));  // runs at once up to its first wait
  loop.frames(1);
  EXPECT_EQ(take(), (Lines{"1:next frame"}));
  loop.frames(5);  // 0.25 s of game time is 5 frames of 0.05
  EXPECT_EQ(take(), (Lines{"6:0.25 s"}));
  loop.frames(2);  // 0.2 s real is 2 frames
  // The end-of-frame wait resumes after LateUpdate of the frame it began in.
  EXPECT_EQ(runner->journal, (Lines{"7:late", "8:0.2 s real", "8:late", "8:end of frame"}));
  // The direct read above left the journal full, so it is emptied before the next check.
  take();
  loop.frames(3);
  EXPECT_TRUE(take().empty());
  runner->flag = true;
  loop.frames(1);
  EXPECT_EQ(take(), (Lines{"12:flag"}));
  EXPECT_EQ(world.sequences().count(), 0u);
}

TEST_F(SequenceTest, NestedSequencesRunInsideTheOuterOne) {
  runner->StartSequence(runner->outer());
  loop.frames(3);
  EXPECT_EQ(take(), (Lines{"0:a in", "1:a out", "1:b in", "2:b out", "2:outer done"}));
}

TEST_F(SequenceTest, StoppedByHandleNameAndAll) {
  SequenceHandle x = runner->StartSequence(runner->ticking("x"));
  runner->StartSequence("y", runner->ticking("y"));
  runner->StartSequence(runner->ticking("z"));
  take();
  runner->StopSequence(x);
  loop.frames(1);
  EXPECT_EQ(take(), (Lines{"1:y", "1:z"}));
  runner->StopSequence("y");
  loop.frames(1);
  EXPECT_EQ(take(), (Lines{"2:z"}));
  EXPECT_FALSE(runner->IsRunning(x));
  runner->StopAllSequences();
  loop.frames(1);
  EXPECT_TRUE(take().empty());
}

TEST_F(SequenceTest, EndedSequencesLeaveTheirFramesToTheNextOnes) {
  // Each round runs nested sequences beside a large one and a stopped one, two of each at once.
  auto round = [&] {
    for (int i = 0; i < 2; ++i) {
      runner->StartSequence(runner->outer());
      runner->StartSequence(runner->countsAHeap(4));
      runner->StartSequence("ticking", runner->ticking("t"));
    }
    loop.frames(1);
    // One call stops both sequences started under this name: no "t" is noted in frame 2.
    runner->StopSequence("ticking");
    loop.frames(2);
    EXPECT_EQ(world.sequences().count(), 0u);
  };
  round();
  const Lines firstRound = take();
  EXPECT_EQ(firstRound, (Lines{"0:a in", "0:t", "0:a in", "0:t", "1:a out", "1:b in", "1:heap 6", "1:t", "1:a out",
                               "1:b in", "1:heap 6", "1:t", "2:b out", "2:outer done", "2:b out", "2:outer done"}));
  // Read after a full round, once the memory for coroutine frames has grown to what a round needs;
  // the later rounds must manage with the same amount.
  const size_t warmedUp = SequenceFrames::reserved();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE("round " + std::to_string(i + 1));
    round();
    Lines shifted;  // the first round's journal, 3 frames later per round
    for (const std::string& line : firstRound) {
      size_t colon = line.find(':');
      // Only the stamp changes: in the second round "1:heap 6" becomes "4:heap 6".
      shifted.push_back(std::to_string(std::stoi(line.substr(0, colon)) + 3 * i) + line.substr(colon));
    }
    EXPECT_EQ(take(), shifted);
    EXPECT_EQ(SequenceFrames::reserved(), warmedUp);
  }
}

// Sequences that end or are stopped while the frame's sequences run let go of what they hold in
// the order they were started, once every sequence of the frame ran; the others go on in order.
TEST_F(SequenceTest, SequencesEndedInOneFrameLetGoInStartOrderAndTheOthersGoOn) {
  const SequenceHandle x = runner->StartSequence(runner->keeps(Runner::Keepsake(runner, "x"), 5));
  runner->StartSequence(runner->keeps(Runner::Keepsake(runner, "v"), 1));
  runner->StartSequence(runner->keeps(Runner::Keepsake(runner, "w"), 5));
  runner->StartSequence(runner->stopsAll({x}));
  runner->StartSequence(runner->keeps(Runner::Keepsake(runner, "y"), 1));
  runner->StartSequence(runner->keeps(Runner::Keepsake(runner, "z"), 5));
  EXPECT_EQ(take(), (Lines{"0:x", "0:v", "0:w", "0:y", "0:z"}));
  loop.frames(1);
  // x had its turn before it was stopped, so it still notes in frame 1. v reached its end before x
  // was stopped, yet x lets go first because it was started first.
  EXPECT_EQ(take(), (Lines{"1:x", "1:w", "1:stopped", "1:z", "1:x let go", "1:v let go", "1:y let go"}));
  loop.frames(1);
  EXPECT_EQ(take(), (Lines{"2:w", "2:z"}));
  EXPECT_EQ(world.sequences().count(), 2u);
}

TEST_F(SequenceTest, EndOfFrameWaitsResumeInStartOrderAsOthersStopEndAndStartAgain) {
  runner->StartSequence("a", runner->endsOfFrames("a", 3));
  runner->StartSequence("b", runner->endsOfFrames("b", 1));
  runner->StartSequence("c", runner->ticking("c"));
  runner->StartSequence("d", runner->endsOfFrames("d", 3));
  EXPECT_EQ(take(), (Lines{"0:c"}));
  loop.frames(1);
  // c resumes in the ordinary part of the frame, ahead of the end-of-frame waits, although a and b
  // were started before it.
  EXPECT_EQ(take(), (Lines{"1:c", "1:a", "1:b", "1:d"}));
  runner->StopSequence("a");  // stopped while it waits for the end of a frame
  loop.frames(1);
  EXPECT_EQ(take(), (Lines{"2:c", "2:d"}));
  runner->StartSequence("e", runner->endsOfFrames("e", 1));  // on a task another one left
  loop.frames(2);
  // e comes after d because it was started later, whichever task it runs on. d makes its third and
  // last note in frame 3, which leaves c alone in frame 4.
  EXPECT_EQ(take(), (Lines{"3:c", "3:d", "3:e", "4:c"}));
  runner->StopSequence("c");
  runner->StartSequence("f", runner->endsOfFrames("f", 2));
  loop.frames(3);
  EXPECT_EQ(take(), (Lines{"5:f", "6:f"}));
  EXPECT_EQ(world.sequences().count(), 0u);
}

TEST(SequenceOwner, StopsWhenTheOwnerIsDisabledDeactivatedOrDestroyed) {
  using Act = void (*)(World&, Runner&);
  struct Case {
    const char* how;
    Act stop;
    Act restore;  // null when the owner is gone
  };
  const Case cases[] = {
      {"component disabled", [](World&, Runner& r) { r.setEnabled(false); },
       [](World&, Runner& r) { r.setEnabled(true); }},
      {"object deactivated", [](World&, Runner& r) { r.gameObject()->SetActive(false); },
       [](World&, Runner& r) { r.gameObject()->SetActive(true); }},
      {"parent deactivated",
       [](World& w, Runner& r) {
         // The runner's object goes under a new parent first, so that it is switched off through
         // the hierarchy and not by its own setting.
         r.transform()->SetParent(w.CreateObject("P")->transform());
         r.transform()->parent()->gameObject()->SetActive(false);
       },
       [](World&, Runner& r) { r.transform()->parent()->gameObject()->SetActive(true); }},
      {"component destroyed", [](World& w, Runner& r) { w.DestroyImmediate(&r); }, nullptr},
      {"object destroyed", [](World& w, Runner& r) { w.Destroy(r.gameObject()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    World w;
    FrameLoop loop(w, 0.1);
    Runner* r = w.CreateObject("R")->AddComponent<Runner>();
    r->StartSequence(r->ticking("t"));
    loop.frames(1);
    c.stop(w, *r);
    // World::Destroy takes effect at the end of a frame, so at least one has to run before the
    // count can be 0.
    loop.frames(2);
    EXPECT_EQ(w.sequences().count(), 0u);
    // Without a restore step the runner is gone, and its journal with it, so nothing below may
    // touch r.
    if (!c.restore) continue;
    c.restore(w, *r);  // coming back does not resume what was stopped
    loop.frames(2);
    std::vector<std::string> ticks;
    for (const std::string& line : r->journal) {
      if (line.ends_with(":t")) ticks.push_back(line);
    }
    EXPECT_EQ(ticks, (std::vector<std::string>{"0:t", "1:t"}));
  }
}

// However the owner's other sequences and delayed calls ended before, the one still going stops
// with the owner.
TEST(SequenceOwner, StopsWithTheOwnerAfterItsOtherSequencesEnded) {
  using Act = void (*)(Runner&);
  struct Case {
    const char* how;
    Act end;
  };
  const Case cases[] = {
      {"ran to its end", [](Runner& r) { r.StartSequence(r.inner("x")); }},
      {"stopped by handle, twice",
       [](Runner& r) {
         SequenceHandle h = r.StartSequence(r.ticking("x"));
         r.StopSequence(h);
         r.StopSequence(h);
       }},
      {"stopped by name", [](Runner& r) {
         r.StartSequence("x", r.ticking("x"));
         r.StopSequence("x");
       }},
      {"stopped itself", [](Runner& r) { r.held = r.StartSequence(r.stopsTheHeldOne()); }},
      {"threw", [](Runner& r) { r.StartSequence(r.throwsAfterAFrame()); }},
      {"delayed call made", [](Runner& r) { r.Invoke("x", 0.05f, [] {}); }},
      {"delayed call cancelled", [](Runner& r) {
         r.Invoke("x", 1, [] {});
         r.CancelInvoke();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Log::Clear();
    World w;
    FrameLoop loop(w, 0.1);
    Runner* r = w.CreateObject("R")->AddComponent<Runner>();
    c.end(*r);
    r->StartSequence(r->ticking("t"));
    loop.frames(3);
    // Whatever the case started must have left the count by now, leaving only the ticking
    // sequence.
    ASSERT_EQ(w.sequences().count(), 1u);
    r->setEnabled(false);
    loop.frames(2);
    EXPECT_EQ(w.sequences().count(), 0u);
    std::vector<std::string> ticks;
    for (const std::string& line : r->journal) {
      // The colon keeps other lines out: "1:x out" also ends in t, but not in ":t".
      if (line.ends_with(":t")) ticks.push_back(line);
    }
    EXPECT_EQ(ticks, (std::vector<std::string>{"0:t", "1:t", "2:t", "3:t"}));
  }
}

TEST_F(SequenceTest, ASequenceThatDeactivatesItsOwnObjectStopsSafely) {
  runner->StartSequence(runner->deactivatesItself());
  loop.frames(3);
  EXPECT_EQ(take(), (Lines{"0:before", "1:after deactivating"}));
  EXPECT_EQ(world.sequences().count(), 0u);
}

TEST_F(SequenceTest, StartingOnAnInactiveComponentIsRefused) {
  // Empties the log so that the last entry read below can only come from the refused start.
  Log::Clear();
  runner->setEnabled(false);
  SequenceHandle handle = runner->StartSequence(runner->ticking("t"));
  EXPECT_FALSE(handle);
  // Calling ticking() only creates the sequence; its body would note "t" as soon as it ran, so an
  // empty journal shows that it never began.
  EXPECT_TRUE(take().empty());
  auto entries = Log::Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().level, LogLevel::Warning);
}

TEST_F(SequenceTest, DelayedCallsByNameWithCancellation) {
  int once = 0, repeated = 0, cancelled = 0;
  runner->Invoke("once", 0.3f, [&] { ++once; });
  runner->InvokeRepeating("repeat", 0.1f, 0.2f, [&] { ++repeated; });
  runner->Invoke("cancel", 0.2f, [&] { ++cancelled; });
  // Shares its name with a delayed call, to show that the two kinds are kept apart.
  runner->StartSequence("once", runner->ticking("same name, not a delayed call"));
  EXPECT_TRUE(runner->IsInvoking("cancel"));
  runner->CancelInvoke("cancel");
  EXPECT_FALSE(runner->IsInvoking("cancel"));
  loop.frames(2);
  EXPECT_EQ(once, 0);
  loop.frames(1);
  // The third frame of 0.1 s reaches the 0.3 s delay.
  EXPECT_EQ(once, 1);
  loop.frames(7);  // 1.0 s: the repeating call ran at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(repeated, 5);
  EXPECT_EQ(cancelled, 0);
  // Without a name this cancels the delayed calls still pending, here the repeating one, which
  // would otherwise run again at 1.1, 1.3 and 1.5 s within the next five frames.
  runner->CancelInvoke();
  loop.frames(5);
  EXPECT_EQ(repeated, 5);
  EXPECT_EQ(world.sequences().count(), 1u);  // the sequence named "once" is not a delayed call
}

}  // namespace
}  // namespace platform
