#include "platform/outside/service_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

// What the tasks saw, written on the worker and read by the test.
struct Trace {
  std::mutex mutex;
  std::vector<std::string> names;
  std::vector<double> times;
  std::vector<std::thread::id> threads;

  void add(const std::string& name, double time) {
    std::lock_guard lock(mutex);
    names.push_back(name);
    times.push_back(time);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> namesSoFar() {
    std::lock_guard lock(mutex);
    return names;
  }
};

TEST(ServiceScheduler, RunsDueTasksOnItsWorkerInDueThenPostOrder) {
  ServiceScheduler scheduler;
  Trace trace;
  auto task = [&](std::string name) { return [&, name] { trace.add(name, scheduler.Now()); }; };
  scheduler.Post(nullptr, 2.0, task("late"));
  scheduler.Post(nullptr, 1.0, task("first of two"));
  scheduler.Post(nullptr, 1.0, task("second of two"));
  scheduler.Post(nullptr, 0.0, task("at once"));

  scheduler.Advance(0.5);
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"at once"}));
  EXPECT_EQ(scheduler.PendingTasks(), 3u);

  scheduler.Advance(5.0);
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"at once", "first of two", "second of two", "late"}));
  // Each task saw the clock at its own due time, not at the end of the advance.
  EXPECT_EQ(trace.times, (std::vector<double>{0.0, 1.0, 1.0, 2.0}));
  EXPECT_DOUBLE_EQ(scheduler.Now(), 5.5);
  for (std::thread::id id : trace.threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, scheduler.WorkerId());
  }
}

TEST(ServiceScheduler, ManyMoreTasksThanItKeepsRoomForRunInOrderAndLetGoOfWhatTheyHeld) {
  // Rounds of 100 tasks at ten delays, posted backwards, reusing the places of the rounds before.
  ServiceScheduler scheduler;
  Trace trace;
  auto held = std::make_shared<int>(0);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    trace.names.clear();
    const double start = scheduler.Now();
    for (int i = 99; i >= 0; --i) {
      scheduler.Post(nullptr, 0.01 * (1 + i / 10),
                     [&trace, &scheduler, held, i] { trace.add(std::to_string(i), scheduler.Now()); });
    }
    EXPECT_EQ(scheduler.PendingTasks(), 100u);
    EXPECT_EQ(held.use_count(), 101);
    scheduler.Advance(1.0);
    std::vector<std::string> expected;
    for (int tens = 0; tens < 10; ++tens) {
      for (int i = tens * 10 + 9; i >= tens * 10; --i) expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(trace.namesSoFar(), expected);
    EXPECT_DOUBLE_EQ(trace.times.back(), start + 0.1);
    EXPECT_EQ(scheduler.PendingTasks(), 0u);
    EXPECT_EQ(held.use_count(), 1);
  }
}

TEST(ServiceScheduler, TaskPostedByATaskCountsFromItsDueTime) {
  ServiceScheduler scheduler;
  Trace trace;
  scheduler.Post(nullptr, 1.0, [&] {
    trace.add("outer", scheduler.Now());
    scheduler.Post(nullptr, 1.0, [&] { trace.add("inner", scheduler.Now()); });
  });
  scheduler.Advance(1.5);
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"outer"}));
  scheduler.Advance(0.5);  // inner is due at 2.0, exactly now
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"outer", "inner"}));
  EXPECT_DOUBLE_EQ(trace.times[1], 2.0);
}

TEST(ServiceScheduler, FrameSizedStepsReachATaskDueAtTheirSum) {
  ServiceScheduler scheduler;
  Trace trace;
  scheduler.Post(nullptr, 0.8, [&] { trace.add("due", scheduler.Now()); });
  for (int i = 0; i < 8; ++i) scheduler.Advance(0.1);  // eight steps of 0.1 add up to just under 0.8
  EXPECT_EQ(trace.namesSoFar().size(), 1u);
}

TEST(ServiceScheduler, AdvanceWithNothingDueMovesTheClockThatLaterPostsCountFrom) {
  ServiceScheduler scheduler;
  Trace trace;
  scheduler.Post(nullptr, 1.0, [&] { trace.add("due at 1", scheduler.Now()); });
  scheduler.Advance(0.5);  // nothing due yet
  EXPECT_TRUE(trace.namesSoFar().empty());
  EXPECT_DOUBLE_EQ(scheduler.Now(), 0.5);
  scheduler.Post(nullptr, 0.5, [&] { trace.add("posted at 0.5", scheduler.Now()); });
  scheduler.Advance(0.5);  // both are due exactly at the new time
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"due at 1", "posted at 0.5"}));
  EXPECT_EQ(trace.times, (std::vector<double>{1.0, 1.0}));
  scheduler.Advance(0.25);
  EXPECT_DOUBLE_EQ(scheduler.Now(), 1.25);
}

// No thread runs while nothing is due (a short run whose services never answer starts none); the
// first task due starts the worker, and it is the worker that runs it.
TEST(ServiceScheduler, TheWorkerStartsWithTheFirstTaskDue) {
  ServiceScheduler scheduler;
  Trace trace;
  scheduler.Post(nullptr, 1.0, [&] { trace.add("due at 1", scheduler.Now()); });
  scheduler.Advance(0.5);
  EXPECT_EQ(scheduler.WorkerId(), std::thread::id());
  EXPECT_FALSE(scheduler.OnWorkerThread());
  scheduler.Advance(0.5);
  ASSERT_EQ(trace.namesSoFar(), (std::vector<std::string>{"due at 1"}));
  EXPECT_NE(scheduler.WorkerId(), std::thread::id());
  EXPECT_NE(trace.threads.front(), std::this_thread::get_id());
  EXPECT_EQ(trace.threads.front(), scheduler.WorkerId());

  // A task due at once starts it too, without an advance.
  ServiceScheduler other;
  std::promise<std::thread::id> ran;
  other.Post(nullptr, 0.0, [&] { ran.set_value(std::this_thread::get_id()); });
  EXPECT_EQ(ran.get_future().get(), other.WorkerId());
}

TEST(ServiceScheduler, AdvanceWaitsForATaskStillRunningAndTheZeroDelayTaskItPosts) {
  ServiceScheduler scheduler;
  Trace trace;
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  scheduler.Post(nullptr, 0.0, [&, released] {
    started.set_value();
    released.wait();
    scheduler.Post(nullptr, 0.0, [&] { trace.add("follow-up", scheduler.Now()); });
  });
  started.get_future().wait();
  // The release comes a little later, so that Advance below is called while the task still runs
  // and nothing else is due.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.set_value();
  });
  scheduler.Advance(0.1);
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"follow-up"}));
  EXPECT_EQ(trace.times, (std::vector<double>{0.0}));
  EXPECT_DOUBLE_EQ(scheduler.Now(), 0.1);
  releaser.join();
}

TEST(ServiceScheduler, AdvanceFromInsideATaskMovesTheTargetAndReturns) {
  ServiceScheduler scheduler;
  Trace trace;
  scheduler.Post(nullptr, 1.0, [&] {
    scheduler.Advance(1.0);  // on the worker: the target moves to 2, this task's clock stays at 1
    trace.add("advancer", scheduler.Now());
  });
  scheduler.Post(nullptr, 1.5, [&] { trace.add("due at 1.5", scheduler.Now()); });
  scheduler.Advance(1.0);  // returns once the target the task set is reached
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"advancer", "due at 1.5"}));
  EXPECT_EQ(trace.times, (std::vector<double>{1.0, 1.5}));
  EXPECT_DOUBLE_EQ(scheduler.Now(), 2.0);
  scheduler.Advance(0.5);
  EXPECT_DOUBLE_EQ(scheduler.Now(), 2.5);
}

TEST(ServiceScheduler, ZeroDelayTaskRunsWithoutAnAdvance) {
  ServiceScheduler scheduler;
  std::promise<std::thread::id> ran;
  std::future<std::thread::id> result = ran.get_future();
  scheduler.Post(nullptr, 0.0, [&] { ran.set_value(std::this_thread::get_id()); });
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(result.get(), scheduler.WorkerId());
}

// Tasks posted for later, from the caller's thread while the worker sleeps, wait for the Advance
// that reaches them; a zero-delay task posted behind them still runs at once.
TEST(ServiceScheduler, LaterTasksWaitForTheirAdvanceWhileAZeroDelayTaskRunsAtOnce) {
  ServiceScheduler scheduler;
  std::mutex mutex;
  std::vector<std::string> ran;
  auto note = [&](std::string name) {
    return [&, name] {
      std::lock_guard lock(mutex);
      ran.push_back(name);
    };
  };
  scheduler.Post(nullptr, 1.0, note("later"));
  scheduler.Post(nullptr, 0.5, note("sooner"));
  std::promise<void> zero;
  scheduler.Post(nullptr, 0.0, [&] {
    note("at once")();
    zero.set_value();
  });
  ASSERT_EQ(zero.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  scheduler.Settle();
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<std::string>{"at once"}));
  }
  scheduler.Advance(0.75);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "sooner"}));
  }
  scheduler.Advance(0.25);
  std::lock_guard lock(mutex);
  EXPECT_EQ(ran, (std::vector<std::string>{"at once", "sooner", "later"}));
}

TEST(ServiceScheduler, CancelDropsOnlyThatOwnersTasks) {
  ServiceScheduler scheduler;
  Trace trace;
  int ownerA = 0;
  int ownerB = 0;
  scheduler.Post(&ownerA, 1.0, [&] { trace.add("a", scheduler.Now()); });
  scheduler.Post(&ownerB, 1.0, [&] { trace.add("b", scheduler.Now()); });
  scheduler.Post(&ownerA, 2.0, [&] { trace.add("a later", scheduler.Now()); });
  scheduler.Cancel(&ownerA);
  scheduler.Advance(3.0);
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"b"}));
}

TEST(ServiceScheduler, TaskThatThrowsIsLoggedAndTheNextOneStillRuns) {
  Log::SetEchoOff();
  Log::Clear();
  ServiceScheduler scheduler;
  Trace trace;
  scheduler.Post(nullptr, 1.0, [] { throw std::runtime_error("broken answer"); });
  scheduler.Post(nullptr, 1.0, [&] { trace.add("next", scheduler.Now()); });
  scheduler.Advance(1.0);
  EXPECT_EQ(trace.namesSoFar(), (std::vector<std::string>{"next"}));
  bool logged = false;
  for (const LogEntry& entry : Log::Entries()) {
    logged |= entry.level == LogLevel::Error && entry.text.find("broken answer") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace platform
