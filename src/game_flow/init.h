#pragma once
// Init: the program-wide start-up object of the splash. It picks the graphics quality from the
// device's memory and tells analytics how much memory the device has and how much is free. The
// first one lives for the whole run of the program; one brought by a later scene load removes
// itself, but still sets the quality and sends the memory events.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace game {

class Init : public platform::Component {
  AISLE_COMPONENT(Init)

 public:
  // The one live Init of the program.
  static inline platform::Ref<Init> instant;

  void Start() override;

  // Quality level by total memory in gigabytes: 0 up to 2.5, 1 below 6, 2 from 6 on.
  static int QualityLevelFor(float gigabytes);
  // The analytics bucket of a memory size in megabytes: "< 1", " 1 - 2", " 2 - 3", " 3 - 4", "> 4"
  // (gigabytes, each bucket from its lower bound on).
  static std::string MemoryBucket(float megabytes);
};

}  // namespace game
