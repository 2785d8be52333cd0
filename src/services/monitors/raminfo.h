#pragma once
// Device memory, as the game's quality and ad decisions read it, from the device's memory report.
// Main thread only.

#include "platform/outside/device.h"

namespace game {

class meminfo {
 public:
  meminfo() = delete;

  // The last memory report of the device, in kilobytes; -1 for a field it does not give.
  static inline platform::MemInfo minf;

  // Reads the device's memory report into minf; true when it gave the total and the available
  // memory.
  static bool getMemInfo();
};

class Raminfo {
 public:
  Raminfo() = delete;

  // Total memory in gigabytes rounded up to one decimal; -1 until first measured.
  static inline float RamSize = -1.0f;

  // Measured on the first call, then kept: 2048 MB gives 2.0, 3000 and 3001 MB give 3.0, 3073 MB
  // gives 3.1.
  static float Ram();
  // Total memory in megabytes.
  static float RamInMB();
  // Available memory in whole megabytes; the total when the report cannot be read (logged).
  static float reamaningRam();
};

}  // namespace game
