#include "platform/core/inline_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Counts how many of its copies are alive, so a test sees every capture ended exactly once.
struct Tracked {
  explicit Tracked(int& alive) : count(&alive) { ++alive; }
  Tracked(Tracked&& other) noexcept : count(other.count) { ++*count; }
  Tracked(const Tracked& other) : count(other.count) { ++*count; }
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { --*count; }
  int* count;
};

TEST(InlineAction, RunsWhatItCapturedAfterBeingMovedAround) {
  std::vector<std::string> ran;
  std::string longText(40, 'x');  // longer than a text keeps in itself
  InlineAction first = [&ran, text = longText] { ran.push_back(text); };
  InlineAction second = std::move(first);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  std::vector<InlineAction> queue;
  queue.push_back(std::move(second));
  queue.emplace_back([&ran] { ran.push_back("second"); });
  for (InlineAction& action : queue) action();
  EXPECT_EQ(ran, (std::vector<std::string>{longText, "second"}));
}

TEST(InlineAction, EndsItsCapturesOnceWhenMovedAssignedAndDestroyed) {
  int alive = 0;
  {
    InlineAction a = [t = Tracked(alive)] { (void)t; };
    EXPECT_EQ(alive, 1);
    InlineAction b = std::move(a);
    EXPECT_EQ(alive, 1);
    InlineAction c = [t = Tracked(alive), u = Tracked(alive)] { (void)t, (void)u; };
    EXPECT_EQ(alive, 3);
    c = std::move(b);  // c's own two captures end, b's one moves in
    EXPECT_EQ(alive, 1);
    a = InlineAction();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(InlineAction, KeepsAMoveOnlyCaptureAndARunThatChangesIt) {
  int runs = 0;
  InlineAction action = [owned = std::make_unique<int>(5), &runs]() mutable {
    ++*owned;
    runs = *owned;
  };
  action();
  action();
  EXPECT_EQ(runs, 7);
}

}  // namespace
}  // namespace platform
