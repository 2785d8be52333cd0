/*
 * Checks how remote values travel from the simulated server to the game: SetValue changes the
 * server side, Fetch asks for it, and only a successful completion makes GetJson return it.
 * Completion happens when the scheduler's clock passes the fetch latency, so each test calls Fetch
 * and then scheduler.Advance. Listeners are called on the scheduler's worker thread, while the
 * assertions run on the test's thread once Advance has returned.
 */
#include "platform/outside/remote_config.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoOff();
    Log::Clear();
    // Runs on the worker thread, hence the lock. The token is kept for the tests that remove this
    // listener.
    token = remote.AddFetchCompletedListener([this](RemoteFetchStatus status) {
      std::lock_guard lock(mutex);
      answers.push_back(status);
      threads.push_back(std::this_thread::get_id());
    });
  }

  // Swapping empties the stored answers, so each call returns only those since the previous call.
  // It also checks that none of them was delivered on the calling thread.
  std::vector<RemoteFetchStatus> takeAnswers() {
    std::lock_guard lock(mutex);
    for (std::thread::id thread : threads) EXPECT_NE(thread, std::this_thread::get_id());
    threads.clear();
    std::vector<RemoteFetchStatus> taken;
    taken.swap(answers);
    return taken;
  }

  std::mutex mutex;
  std::vector<RemoteFetchStatus> answers;
  std::vector<std::thread::id> threads;
  // The order of the members matters: the scheduler must exist before the service built on it, and
  // both are destroyed before the mutex and vectors that the listener writes to.
  ServiceScheduler scheduler;
  RemoteConfigService remote{scheduler};
  int token = 0;
};

TEST_F(RemoteConfigTest, FetchAppliesTheServerValuesOnlyWhenItSucceeds) {
  struct Case {
    ServiceCondition condition;
    RemoteFetchStatus status;
    const char* value;  // "AdsSettings" afterwards
  };
  // Success comes last on purpose. A fetched value stays applied, so the failing cases could not
  // expect "{}" after it.
  const Case cases[] = {
      {ServiceCondition::Offline, RemoteFetchStatus::Offline, "{}"},
      {ServiceCondition::Failing, RemoteFetchStatus::Failure, "{}"},
      {ServiceCondition::Online, RemoteFetchStatus::Success, R"({"NextInterstitialDelay":20})"},
  };
  remote.SetValue("AdsSettings", R"({"NextInterstitialDelay":20})");
  remote.SetFetchLatency(0.5);
  EXPECT_EQ(remote.GetJson("AdsSettings", "{}"), "{}");  // nothing fetched yet

  for (const Case& c : cases) {
    Log::Clear();
    remote.SetCondition(c.condition);
    remote.Fetch();
    // With a latency of 0.5 the answer must be absent at 0.4 and present after the further 0.1.
    scheduler.Advance(0.4);
    EXPECT_TRUE(takeAnswers().empty());
    scheduler.Advance(0.1);
    EXPECT_EQ(takeAnswers(), std::vector<RemoteFetchStatus>{c.status}) << RemoteFetchStatusName(c.status);
    EXPECT_EQ(remote.GetJson("AdsSettings", "{}"), c.value);
    // The log was cleared at the start of the round, so a warning at its end comes from this
    // fetch.
    bool warned = !Log::Entries().empty() && Log::Entries().back().level == LogLevel::Warning;
    EXPECT_EQ(warned, c.status != RemoteFetchStatus::Success);
  }
  EXPECT_EQ(remote.GetJson("Missing", "fallback"), "fallback");
}

TEST_F(RemoteConfigTest, LaterServerChangesWaitForTheNextSuccessfulFetch) {
  remote.SetValue("AdsSettings", "not json at all");  // handed over as it is
  remote.Fetch();
  scheduler.Advance(1.0);
  EXPECT_EQ(remote.GetJson("AdsSettings", "{}"), "not json at all");

  remote.SetValue("AdsSettings", R"({"AdmobPings":300})");
  EXPECT_EQ(remote.GetJson("AdsSettings", "{}"), "not json at all");
  remote.SetCondition(ServiceCondition::Offline);
  remote.Fetch();
  scheduler.Advance(1.0);
  EXPECT_EQ(remote.GetJson("AdsSettings", "{}"), "not json at all");  // a failed fetch keeps what was applied

  remote.SetCondition(ServiceCondition::Online);
  // Removes the value on the server side only; the applied copy goes with the next successful
  // fetch.
  remote.RemoveValue("AdsSettings");
  remote.Fetch();
  scheduler.Advance(1.0);
  EXPECT_FALSE(remote.HasValue("AdsSettings"));
  EXPECT_EQ(remote.GetJson("AdsSettings", "{}"), "{}");
}

TEST_F(RemoteConfigTest, RemovedListenerHearsNothingAndFetchesAreLogged) {
  remote.SetValue("AdsSettings", "{}");
  scheduler.Advance(2.0);
  remote.Fetch(R"({"user":1})", "{}");
  // Removed while the fetch is in flight: the listener stays silent, yet the fetch completes and
  // is recorded.
  remote.RemoveFetchCompletedListener(token);
  scheduler.Advance(1.0);
  EXPECT_TRUE(takeAnswers().empty());

  std::vector<RemoteFetchRecord> fetches = remote.Fetches();
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_DOUBLE_EQ(fetches[0].requestedAt, 2.0);
  EXPECT_EQ(fetches[0].userAttributes, R"({"user":1})");
  EXPECT_EQ(fetches[0].appAttributes, "{}");
  EXPECT_TRUE(fetches[0].completed);
  EXPECT_EQ(fetches[0].status, RemoteFetchStatus::Success);
  // Requested at 2.0 and completed at 2.5, as the latency is half a second when none is set.
  EXPECT_DOUBLE_EQ(fetches[0].completedAt, 2.5);
}

TEST_F(RemoteConfigTest, ListenerMayUnsubscribeItselfWhileBeingCalled) {
  int calls = 0;
  // Captured by reference because the token is known only after the listener has been added. It is
  // assigned before the first Fetch, so the listener reads the final value.
  int self = 0;
  self = remote.AddFetchCompletedListener([&](RemoteFetchStatus) {
    ++calls;
    remote.RemoveFetchCompletedListener(self);
  });
  for (int i = 0; i < 2; ++i) {
    remote.Fetch();
    scheduler.Advance(1.0);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(takeAnswers().size(), 2u);  // the other listener heard both
}

TEST_F(RemoteConfigTest, ListenersAreCalledInTheOrderTheyWereAddedAfterOthersLeave) {
  remote.RemoveFetchCompletedListener(token);
  std::vector<int> called;  // only the worker touches it while the fetch completes
  std::vector<int> tokens;
  for (int i = 0; i < 4; ++i) {
    tokens.push_back(remote.AddFetchCompletedListener([&called, i](RemoteFetchStatus) { called.push_back(i); }));
  }
  remote.RemoveFetchCompletedListener(tokens[1]);
  remote.RemoveFetchCompletedListener(tokens[1]);  // a second removal changes nothing
  remote.Fetch();
  scheduler.Advance(1.0);
  EXPECT_EQ(called, (std::vector<int>{0, 2, 3}));

  called.clear();
  remote.RemoveFetchCompletedListener(tokens[0]);
  // Listeners 0 and 1 have left by now, but the new one still goes behind 2 and 3 instead of into
  // a freed place.
  remote.AddFetchCompletedListener([&called](RemoteFetchStatus) { called.push_back(4); });
  remote.Fetch();
  scheduler.Advance(1.0);
  EXPECT_EQ(called, (std::vector<int>{2, 3, 4}));
}

}  // namespace
}  // namespace platform
