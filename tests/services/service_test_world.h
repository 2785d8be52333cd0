#pragma once
// A headless world for the services' tests: a scripted phone, a store in memory, a fresh set of
// outside services, and a world of its own (which holds what the services remember in a run).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/outside/device.h"
#include "platform/core/log.h"
#include "platform/outside/outside_services.h"
#include "platform/store/store.h"
#include "platform/core/world.h"
#include "services/ads/ads_remote_settings.h"
#include "services/analytics/analytics_manager.h"
#include "services/common/data_base.h"
#include "services/monitors/raminfo.h"

namespace game::testing {

struct SentEvent {
  std::string service;
  std::string payload;  // JSON text, as sent
  double time;
};

class ServiceTestWorld : public ::testing::Test {
 protected:
  ServiceTestWorld() {
    platform::Log::SetEchoOff();
    platform::Log::Clear();
    platform::Devices::Use(&device);
    platform::Services::Start({});
    device.SetClock([this] { return world.clock().time; });
  }
  ~ServiceTestWorld() override {
    frame();  // whatever a test left queued for the main thread runs while its world exists
    platform::Services::Stop();
    platform::Devices::Use(nullptr);
  }

  // One frame: the services' clock moves by the frame's real time, then the world steps.
  void frame(double seconds = 1.0 / 60.0) {
    platform::Services::Advance(seconds);
    world.Step(seconds);
  }
  void frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) frame(seconds);
  }

  // Every analytics event sent so far.
  static std::vector<SentEvent> events(const std::string& service = "") {
    std::vector<SentEvent> found;
    for (const platform::AnalyticsRecord& record : platform::Services::Analytics().Records()) {
      if (!service.empty() && record.service != service) continue;
      found.push_back({record.service, record.payload, record.time});
    }
    return found;
  }
  // The parameter texts of the event-metrics events, in order.
  static std::vector<std::string> metricTexts();
  static bool logged(platform::LogLevel level, const std::string& text) {
    for (const platform::LogEntry& entry : platform::Log::Entries()) {
      if (entry.level == level && entry.text == text) return true;
    }
    return false;
  }

  std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::InMemory();
  platform::Prefs::ScopedUse useStore{store.get()};
  platform::TestDevice device;
  platform::World world;
};

}  // namespace game::testing
