/*
 * Fills the current world's memory records from the device and turns them into gigabyte and
 * megabyte figures. The gigabyte total is computed once and kept in the world, while the available
 * memory is read afresh on each call.
 */
#include "services/monitors/raminfo.h"

#include <cmath>

#include "platform/outside/device.h"
#include "platform/core/log.h"

namespace game {

bool meminfo::getMemInfo() {
  platform::MemInfo& report = platform::World::Current().system<meminfo>().minf;
  report = platform::Devices::Current().MemoryReport();
  return report.memTotalKB >= 0 && report.memAvailableKB >= 0;
}

float Raminfo::Ram() {
  float& size = platform::World::Current().system<Raminfo>().RamSize;
  // A negative size means this world has not measured yet. For 3001 MB the sum is ceil(29.3) / 10
  // = 3.0.
  if (size < 0) {
    // Tenths of a gigabyte, rounded up: megabytes / 102.4 is megabytes * 10 / 1024, exact in double.
    size = static_cast<float>(std::ceil(RamInMB() * 10.0 / 1024.0) / 10.0);
  }
  return size;
}

float Raminfo::RamInMB() { return static_cast<float>(platform::Devices::Current().TotalMemoryMB()); }

float Raminfo::reamaningRam() {
  if (meminfo::getMemInfo()) {
    return static_cast<float>(platform::World::Current().system<meminfo>().minf.memAvailableKB / 1024);
  }
  platform::Log::Warning("Could not get Memory Info");
  return RamInMB();
}

}  // namespace game
