#pragma once
// A world for the reward panels' tests: an in-memory store, a world stepped at 10 frames a second,
// and a device clock that stands still unless a test moves it (09:30:00 on 24 December 2026, zone
// +01:00).

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/maths/format.h"
#include "platform/store/store.h"

namespace game::testing {

struct RewardsWorld : ::testing::Test {
  static constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

  std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::InMemory();
  platform::Prefs::ScopedUse useStore{store.get()};
  platform::World world;
  platform::FrameLoop loop{world, 0.1};
  platform::DateTime deviceTime = platform::DateTime::WithOffset(2026, 12, 24, 9, 30, 0, 60);

  void SetUp() override {
    platform::DateTime::SetLocalOffset(60);
    platform::DateTime::SetClock([this] { return (deviceTime.UtcTicks() - kTicksAtUnixEpoch) / 10'000; });
  }
  void TearDown() override {
    platform::DateTime::SetClock(nullptr);
    platform::DateTime::SetLocalOffset(std::nullopt);
  }

  // The device clock moved on (or back, with a negative span).
  void clockMoves(platform::TimeSpan span) { deviceTime = deviceTime + span; }
};

}  // namespace game::testing
