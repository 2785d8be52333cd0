/*
 * Keeps the first Init alive across scene loads, turns total memory into one of three quality
 * levels, and sends total and free memory to analytics as text buckets.
 */
#include "game_flow/init.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/outside/device.h"
#include "services/analytics/analytics_manager.h"
#include "services/monitors/raminfo.h"

namespace game {

using namespace platform;

void Init::Start() {
  if (!instant) {
    instant = this;
    world().DontDestroyOnLoad(gameObject());
  } else if (instant.get() != this) {
    world().Destroy(gameObject());
  }
  Devices::Current().SetQualityLevel(QualityLevelFor(Raminfo::Ram()));
  // Every bucket bound is a whole number, so rounding down never changes the bucket: 1999.7 and
  // 1999 both give " 1 - 2".
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"RAM", MemoryBucket(std::floor(Raminfo::RamInMB()))});
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"Remain RAM", MemoryBucket(Raminfo::reamaningRam())});
}

int Init::QualityLevelFor(float gigabytes) {
  // Exactly 2.5 still gives 0, while exactly 6.0 already gives 2.
  if (gigabytes <= 2.5f) return 0;
  if (gigabytes < 6.0f) return 1;
  return 2;
}

std::string Init::MemoryBucket(float megabytes) {
  if (megabytes < 1000) return "< 1";
  if (megabytes < 2000) return " 1 - 2";
  if (megabytes < 3000) return " 2 - 3";
  if (megabytes < 4000) return " 3 - 4";
  return "> 4";
}

AISLE_REGISTER_COMPONENT(Init)

}  // namespace game
