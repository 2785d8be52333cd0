/*
 * Tests a queue through which other threads hand actions to the main thread. Enqueue is static and
 * may be called from any thread, and the dispatcher component runs what has been queued during a
 * frame. The tests queue actions that note their name or number, run frames and compare the order.
 * The queue does not belong to one dispatcher object, so work also waits while the dispatcher is
 * disabled or missing.
 */
#include "services/monitors/thread_dispatcher.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "services/service_test_world.h"

namespace game {
namespace {

using testing::ServiceTestWorld;
using Strings = std::vector<std::string>;

class ThreadDispatcherTest : public ServiceTestWorld {
 protected:
  ThreadDispatcherTest() {
    // Instance() creates the dispatcher when the world has none.
    dispatcher = ThreadDispatcher::Instance();
    frame();  // the dispatcher's first frame (its Start)
  }

  // Queues an action that notes its name, and on which thread it ran.
  void note(std::string name) {
    // The action runs after note() has returned, so it owns its copy of the name. It also holds
    // this, so the fixture must still exist when the queue is drained.
    ThreadDispatcher::Enqueue([this, name = std::move(name)] {
      ran.push_back(name);
      threads.push_back(std::this_thread::get_id());
    });
  }

  ThreadDispatcher* dispatcher = nullptr;
  Strings ran;
  std::vector<std::thread::id> threads;
};

TEST_F(ThreadDispatcherTest, ActionsQueuedOnAnotherThreadRunNextFrameOnTheMainThreadInOrder) {
  std::thread worker([this] {
    note("first");
    note("second");
  });
  // Joining first makes sure both actions are queued before the check. The lists need no lock of
  // their own, because only the main thread writes to them.
  worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs on the queuing thread

  frame();
  EXPECT_EQ(ran, (Strings{"first", "second"}));
  for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());

  frame();
  EXPECT_EQ(ran.size(), 2u);  // each action runs once
}

TEST_F(ThreadDispatcherTest, WorkQueuedByAnActionRunsInTheSameFrameAfterWhatWasAlreadyQueued) {
  // The queue starts as A, after A. Running A appends B and the action that notes C, and that one
  // in turn appends D, all of which run before the frame ends.
  ThreadDispatcher::Enqueue([this] {
    ran.push_back("A");
    note("B");  // takes the queue's lock again on the main thread
    ThreadDispatcher::Enqueue([this] {
      ran.push_back("C");
      note("D");
    });
  });
  note("after A");

  frame();
  EXPECT_EQ(ran, (Strings{"A", "after A", "B", "C", "D"}));
}

TEST_F(ThreadDispatcherTest, ActionsLeftByADispatcherSwitchedOffRunInOrderOnceItIsBackBeforeNewerOnes) {
  note("1");
  ThreadDispatcher::Enqueue([this] {
    ran.push_back("off");
    // The drain stops right after this action, although 2 and 3 are already queued behind it.
    dispatcher->setEnabled(false);
  });
  note("2");
  note("3");
  frame();
  EXPECT_EQ(ran, (Strings{"1", "off"}));
  frame();
  EXPECT_EQ(ran, (Strings{"1", "off"}));  // switched off: the rest waits

  note("4");
  dispatcher->setEnabled(true);
  frame();
  EXPECT_EQ(ran, (Strings{"1", "off", "2", "3", "4"}));
  // A further round shows that the queue keeps its order after the leftovers have been worked off.
  for (int round = 0; round < 3; ++round) note("again " + std::to_string(round));
  frame();
  EXPECT_EQ(ran, (Strings{"1", "off", "2", "3", "4", "again 0", "again 1", "again 2"}));
}

TEST_F(ThreadDispatcherTest, AFailingActionIsLoggedAndReportedAndTheNextOneStillRuns) {
  struct Case {
    const char* name;
    std::function<void()> failing;
    // The text expected after the prefix. A thrown value that is not a standard exception carries
    // no message, so a fixed one stands in.
    std::string message;
  };
  const std::vector<Case> cases = {
      {"standard error", [] { throw std::runtime_error("boom"); }, "boom"},
      {"anything else thrown", [] { throw 7; }, "unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the log entry and the single event below can come only from this
    // failure.
    platform::Services::Analytics().Clear();
    platform::Log::Clear();
    ran.clear();
    ThreadDispatcher::Enqueue(c.failing);
    note("next");

    frame();
    EXPECT_EQ(ran, (Strings{"next"}));
    EXPECT_TRUE(logged(platform::LogLevel::Error, "Dispatcher : " + c.message));
    const auto reported = events("progression");
    // Stops the test if the count is wrong, since the first element is read next. The payload is
    // compared as parsed JSON, so the order of its keys does not matter.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(reported[0].payload),
              (nlohmann::json{{"type", "error"},
                              {"severity", "Critical"},
                              {"message", "Dispatcher ActionWrapper: " + c.message}}));
  }
}

TEST_F(ThreadDispatcherTest, ThreadsQueuingWhileTheMainThreadDrainsLoseNothingAndKeepTheirOrder) {
  constexpr int kThreads = 4;
  constexpr int kActions = 300;
  // Sized before the workers start and never resized, so the references they pass along stay
  // valid.
  std::vector<std::vector<int>> seen(kThreads);  // written on the main thread only
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&seen, t] {
      // Both t and i are captured by value, since the loops move on before the action runs. Order
      // is promised within one thread, not between threads.
      for (int i = 0; i < kActions; ++i) ThreadDispatcher::Enqueue([&seen, t, i] { seen[t].push_back(i); });
    });
  }
  for (int f = 0; f < 20; ++f) frame();  // drains while the workers queue
  for (std::thread& w : workers) w.join();
  // After the joins nothing more can be queued, so this frame runs whatever the earlier ones left.
  frame();

  for (int t = 0; t < kThreads; ++t) {
    // The size is asserted first, because the loop below indexes up to it.
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kActions)) << "thread " << t;
    for (int i = 0; i < kActions; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

TEST_F(ThreadDispatcherTest, OneDispatcherSurvivesSceneLoadsAndADuplicateRemovesItself) {
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->gameObject()->name(), "Thread Dispatcher");
  EXPECT_EQ(dispatcher->gameObject()->scene(), platform::World::kKeepAliveScene);
  EXPECT_EQ(ThreadDispatcher::Instance(), dispatcher);

  platform::Ref<platform::GameObject> duplicate = world.CreateObject("Scene Dispatcher");
  duplicate->AddComponent<ThreadDispatcher>();
  // Queued while two dispatchers exist, to show that the action still runs only once.
  note("once");
  frame();
  EXPECT_FALSE(duplicate);  // its object is gone
  EXPECT_EQ(ran, (Strings{"once"}));
  EXPECT_EQ(ThreadDispatcher::Instance(), dispatcher);

  // Work queued while no dispatcher exists waits for the next one.
  world.DestroyImmediate(dispatcher->gameObject());
  // Enqueue needs no instance, so this is accepted although the dispatcher has been destroyed, and
  // the frame that follows runs nothing.
  note("later");
  frame();
  EXPECT_EQ(ran, (Strings{"once"}));
  // The old pointer is dead by now, so the new dispatcher is checked by being alive and by running
  // the waiting action.
  ThreadDispatcher* fresh = ThreadDispatcher::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->alive());
  frame();  // its Start
  EXPECT_EQ(ran, (Strings{"once", "later"}));
}

}  // namespace
}  // namespace game
