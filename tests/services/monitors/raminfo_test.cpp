/*
 * Tests the figures for total and available memory, which come from the device's memory report.
 * The first two tests set those figures on a fake device, and the last has a desktop device read a
 * report file from disk. Ram() keeps its first measurement in the World's Raminfo, so a test that
 * wants a new one has to reset it.
 */
#include "services/monitors/raminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "services/service_test_world.h"

namespace game {
namespace {

using testing::ServiceTestWorld;

class RaminfoTest : public ServiceTestWorld {};

TEST_F(RaminfoTest, RamIsTheTotalInGigabytesRoundedUpToATenthAndMeasuredOnce) {
  // The total is divided by 1024 and rounded up to a tenth: 3001 MB is 2.93 and gives 3.0, while
  // 3073 MB is 3.001 and gives 3.1.
  struct Case {
    int totalMB;
    float gigabytes;
  };
  // 102.4 MB is a tenth: one megabyte past a multiple of it rounds up to the next tenth.
  for (const Case& c : {Case{2048, 2.0f}, Case{3000, 3.0f}, Case{3001, 3.0f}, Case{3072, 3.0f},
                        Case{3073, 3.1f}, Case{1, 0.1f}, Case{5940, 5.9f}, Case{12288, 12.0f}}) {
    SCOPED_TRACE(c.totalMB);
    world.system<Raminfo>().RamSize = -1.0f;  // measured again on this case's device
    device.SetMemory(c.totalMB, 1000);
    EXPECT_FLOAT_EQ(Raminfo::Ram(), c.gigabytes);
    EXPECT_FLOAT_EQ(Raminfo::RamInMB(), static_cast<float>(c.totalMB));
  }

  // RamInMB() follows the device to 8192, but Ram() still gives the 12.0 measured in the last
  // case.
  device.SetMemory(8192, 1000);  // later calls keep the first measure
  EXPECT_FLOAT_EQ(Raminfo::Ram(), 12.0f);
  EXPECT_FLOAT_EQ(Raminfo::RamInMB(), 8192.0f);
}

TEST_F(RaminfoTest, RemainingRamIsTheAvailableMemoryOrTheTotalWhenTheReportFails) {
  device.SetMemory(4096, 1500);
  EXPECT_FLOAT_EQ(Raminfo::reamaningRam(), 1500.0f);
  EXPECT_EQ(world.system<meminfo>().minf.memAvailableKB, 1500 * 1024);
  EXPECT_EQ(world.system<meminfo>().minf.memTotalKB, 4096 * 1024);
  EXPECT_FALSE(logged(platform::LogLevel::Warning, "Could not get Memory Info"));

  // A negative available figure makes the report fail, so the remaining memory falls back to the
  // total of 4096.
  device.SetMemory(4096, -1);
  EXPECT_FALSE(meminfo::getMemInfo());
  EXPECT_FLOAT_EQ(Raminfo::reamaningRam(), 4096.0f);
  EXPECT_TRUE(logged(platform::LogLevel::Warning, "Could not get Memory Info"));
}

TEST_F(RaminfoTest, MeminfoKeepsEveryFieldOfTheSystemReport) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("aisle-meminfo-" + std::to_string(::getpid()));
  // Each field has a different value, so two fields swapped in parsing would show up.
  std::ofstream(file) << "MemTotal:        3913592 kB\n"
                         "MemFree:          214876 kB\n"
                         "MemAvailable:    1574911 kB\n"
                         "Cached:          1402284 kB\n"
                         "SwapCached:         5120 kB\n"
                         "Active:          2103532 kB\n"
                         "Inactive:        1180244 kB\n"
                         "SwapTotal:       2097148 kB\n"
                         "SwapFree:        2091772 kB\n";
  platform::DesktopDeviceSettings settings;
  settings.memInfoPath = file.string();
  platform::DesktopDevice desktop(settings);
  platform::Devices::Use(&desktop);

  EXPECT_TRUE(meminfo::getMemInfo());
  const platform::MemInfo& m = world.system<meminfo>().minf;
  EXPECT_EQ(m.memTotalKB, 3913592);
  EXPECT_EQ(m.memFreeKB, 214876);
  EXPECT_EQ(m.memAvailableKB, 1574911);
  EXPECT_EQ(m.cachedKB, 1402284);
  EXPECT_EQ(m.activeKB, 2103532);
  EXPECT_EQ(m.inactiveKB, 1180244);
  EXPECT_EQ(m.swapTotalKB, 2097148);
  EXPECT_EQ(m.swapFreeKB, 2091772);
  EXPECT_EQ(m.swapCachedKB, 5120);
  // The figure is one kilobyte short of 1538 MB, so it proves that the fraction is cut off and not
  // rounded.
  EXPECT_FLOAT_EQ(Raminfo::reamaningRam(), 1537.0f);  // 1574911 / 1024, whole megabytes
  // 3821 / 1024 is 3.73, which rounds up to 3.8.
  EXPECT_FLOAT_EQ(Raminfo::Ram(), 3.8f);               // 3821 MB

  std::filesystem::remove(file);
  EXPECT_FALSE(meminfo::getMemInfo());
  // The desktop device is a local, so the fixture's device must be back in use before it goes.
  platform::Devices::Use(&device);
}

}  // namespace
}  // namespace game
