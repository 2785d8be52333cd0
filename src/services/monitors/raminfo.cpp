#include "services/monitors/raminfo.h"

#include <cmath>

#include "platform/outside/device.h"
#include "platform/core/log.h"

namespace game {

bool meminfo::getMemInfo() {
  minf = platform::Devices::Current().MemoryReport();
  return minf.memTotalKB >= 0 && minf.memAvailableKB >= 0;
}

float Raminfo::Ram() {
  if (RamSize < 0) {
    // Tenths of a gigabyte, rounded up: megabytes / 102.4 is megabytes * 10 / 1024, exact in double.
    RamSize = static_cast<float>(std::ceil(RamInMB() * 10.0 / 1024.0) / 10.0);
  }
  return RamSize;
}

float Raminfo::RamInMB() { return static_cast<float>(platform::Devices::Current().TotalMemoryMB()); }

float Raminfo::reamaningRam() {
  if (meminfo::getMemInfo()) return static_cast<float>(meminfo::minf.memAvailableKB / 1024);
  platform::Log::Warning("Could not get Memory Info");
  return RamInMB();
}

}  // namespace game
