/*
 * Copies the device's memory report into minf and derives the total and available memory from the
 * device's figures. The gigabyte total is kept once measured; the available memory is read afresh
 * on each call.
 */
#include "services/raminfo.h"

#include <cmath>

#include "platform/device.h"
#include "platform/log.h"

namespace game {

bool meminfo::getMemInfo() {
  const platform::MemInfo report = platform::Devices::Current().MemoryReport();
  minf = MemInfoReport{report.memTotalKB, report.memFreeKB,   report.memAvailableKB,
                       report.cachedKB,   report.activeKB,    report.inactiveKB,
                       report.swapTotalKB, report.swapFreeKB, report.swapCachedKB};
  // Only these two fields decide success, and minf is overwritten even when the answer is false.
  return minf.memtotal >= 0 && minf.memavailable >= 0;
}

float Raminfo::Ram() {
  // Negative means not measured yet.
  if (RamSize < 0) {
    // Tenths of a gigabyte, rounded up: megabytes / 102.4 is megabytes * 10 / 1024, exact in double.
    RamSize = static_cast<float>(std::ceil(RamInMB() * 10.0 / 1024.0) / 10.0);
  }
  return RamSize;
}

float Raminfo::RamInMB() { return static_cast<float>(platform::Devices::Current().TotalMemoryMB()); }

float Raminfo::reamaningRam() {
  if (meminfo::getMemInfo()) return static_cast<float>(meminfo::minf.memavailable / 1024);
  platform::Log::Warning("Could not get Memory Info");
  return RamInMB();
}

}  // namespace game
