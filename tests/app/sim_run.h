#pragma once
// A run of `aisle sim` from a test: the report text of the sim with the given options, saving into
// a folder of the test's own that goes away with it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim.h"

namespace app {

class SimRun : public ::testing::Test {
 protected:
  std::filesystem::path save = std::filesystem::temp_directory_path() /
                               ("aisle-sim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                "-" + std::to_string(::getpid()));
  ~SimRun() override { std::filesystem::remove_all(save); }

  std::string reportOf(std::vector<std::string> args) {
    args.insert(args.end(), {"--save-dir", save.string()});
    std::string error;
    auto options = ParseSimOptions(args, error);
    EXPECT_TRUE(options) << error;
    if (!options) return {};
    std::ostringstream report, errors;
    EXPECT_EQ(RunSim(*options, report, errors), 0) << errors.str();
    return report.str();
  }
};

}  // namespace app
