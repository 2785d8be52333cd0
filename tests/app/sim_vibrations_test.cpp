// The report's record of what the player felt: each vibration with its time and its length.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/sim_run.h"

namespace app {
namespace {

using SimVibrations = SimRun;

TEST_F(SimVibrations, VibrationsGiveTheirLengthInMillisecondsAsANumber) {
  // Keeping left on the first level, she runs into what makes the phone vibrate.
  const nlohmann::json report =
      nlohmann::json::parse(reportOf({"--level", "1.1", "--bot", "left", "--seconds", "30"}));
  const nlohmann::json& vibrations = report["vibrations"];
  ASSERT_FALSE(vibrations.empty());
  for (const nlohmann::json& vibration : vibrations) {
    SCOPED_TRACE(vibration.dump());
    ASSERT_TRUE(vibration["milliseconds"].is_number_integer());
    EXPECT_GT(vibration["milliseconds"].get<int>(), 0);
    EXPECT_TRUE(vibration["time"].is_number());
  }
}

}  // namespace
}  // namespace app
