#pragma once
// Device memory, as the game's quality and ad decisions read it, from the device's memory report.
//   if (Raminfo::Ram() >= 3.0f) ...   // gigabytes, measured once per run
// What is measured belongs to the current world (meminfo and Raminfo are world systems), so a new
// run of the game measures its own device again. Main thread only.

#include "platform/core/world.h"
#include "platform/outside/device.h"

namespace game {

class meminfo : public platform::WorldSystem {
 public:
  explicit meminfo(platform::World&) {}

  // The last memory report of the device, in kilobytes; -1 for a field it does not give.
  platform::MemInfo minf;

  // Reads the device's memory report into the current world's minf; true when it gave the total
  // and the available memory.
  static bool getMemInfo();
};

class Raminfo : public platform::WorldSystem {
 public:
  explicit Raminfo(platform::World&) {}

  // Total memory in gigabytes rounded up to one decimal; -1 until first measured.
  float RamSize = -1.0f;

  // Measured on the first call in the current world, then kept: 2048 MB gives 2.0, 3000 and
  // 3001 MB give 3.0, 3073 MB gives 3.1.
  static float Ram();
  // Total memory in megabytes.
  static float RamInMB();
  // Available memory in whole megabytes; the total when the report cannot be read (logged).
  static float reamaningRam();
};

}  // namespace game
