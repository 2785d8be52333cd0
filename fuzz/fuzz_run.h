#pragma once
// What every fuzz target shares: the log kept quiet, and one fresh run of the game per input (a
// store in memory, a fresh set of outside services and a world of its own), so that nothing an
// input leaves behind (objects kept across scene loads, saved keys, analytics records) reaches the
// next one and every crash comes back from its input alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/outside/outside_services.h"
#include "platform/store/store.h"

namespace fuzz {

// Once per process, before the first input.
inline void QuietLog() { platform::Log::SetEchoOff(); }

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

class FreshRun {
 public:
  FreshRun() : store_(platform::KeyValueStore::InMemory()), useStore_(store_.get()) {
    platform::Services::Start({});
    world_ = std::make_unique<platform::World>();
  }
  ~FreshRun() {
    world_.reset();
    platform::Services::Stop();
    platform::Log::Clear();
  }
  FreshRun(const FreshRun&) = delete;
  FreshRun& operator=(const FreshRun&) = delete;

  platform::World& world() { return *world_; }

 private:
  std::unique_ptr<platform::KeyValueStore> store_;
  platform::Prefs::ScopedUse useStore_;
  std::unique_ptr<platform::World> world_;
};

}  // namespace fuzz
