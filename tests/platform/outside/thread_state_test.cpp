/*
 * Checks that a thread's stopped state is read correctly from a line of its stat file, and that a
 * running thread does not report itself as stopped.
 */
#include "platform/outside/thread_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(ThreadState, StoppedIsTheStateLetterAfterTheThreadsName) {
  struct Case {
    const char* line;
    bool stopped;
  };
  // The state follows the last closing parenthesis: in "4242 (a) T) S 1" the first one would give
  // T, the last gives S.
  const std::vector<Case> cases = {
      {"4242 (aisle) R 1 4242 4242 0 -1", false},
      {"4242 (aisle) S 1 4242", false},
      {"4242 (aisle) T 1 4242", true},
      {"4242 (aisle) t 1 4242", true},
      {"4242 (a) T) S 1", false},   // a name with a parenthesis and a T in it
      {"4242 (x (y) z) T 1", true},
      {"4242 (aisle)", false},
      {"garbage T", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(StatReportsStopped(c.line), c.stopped);
  }
}

TEST(ThreadState, TheRunningThreadIsNotStopped) { EXPECT_FALSE(CurrentThreadStopped()); }

}  // namespace
}  // namespace platform
