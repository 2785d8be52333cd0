#include "platform/core/component.h"

#include <algorithm>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

Component::~Component() = default;

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
World& Component::world() const { return owner_->world(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) world().refresh(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) { return StartSequence(std::string(), std::move(sequence)); }

SequenceHandle Component::StartSequence(std::string name, Sequence sequence) {
  if (!active_) {
    Log::Warning("sequence '" + name + "' not started: " + owner_->name() + " is inactive");
    return {};
  }
  return world().sequences().start(this, std::move(name), std::move(sequence), false);
}

void Component::StopSequence(SequenceHandle handle) { world().sequences().stop(handle); }
void Component::StopSequence(std::string_view name) { world().sequences().stopNamed(this, name, false); }
void Component::StopAllSequences() { world().sequences().stopAll(this, false); }
bool Component::IsRunning(SequenceHandle handle) const { return world().sequences().isRunning(handle); }

namespace {

Sequence delayedCall(float delay, float rate, std::function<void()> call) {
  co_await WaitForSeconds{delay};
  call();
  while (rate > 0) {
    co_await WaitForSeconds{rate};
    call();
  }
}

}  // namespace

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
  InvokeRepeating(std::move(name), delay, 0, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call) {
  if (!active_) {
    Log::Warning("delayed call '" + name + "' not started: " + owner_->name() + " is inactive");
    return;
  }
  world().sequences().start(this, std::move(name), delayedCall(delay, rate, std::move(call)), true);
}

void Component::CancelInvoke(std::string_view name) { world().sequences().stopNamed(this, name, true); }

void Component::CancelInvoke() { world().sequences().stopInvokes(this); }

bool Component::IsInvoking(std::string_view name) const { return world().sequences().hasNamed(this, name, true); }

namespace ComponentRegistry {
namespace {
std::map<std::string, Factory, std::less<>>& table() {
  static std::map<std::string, Factory, std::less<>> factories;
  return factories;
}
}  // namespace

bool Register(const char* name, Factory factory) {
  table()[name] = factory;
  return true;
}

std::unique_ptr<Component> Create(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second();
}

bool Has(std::string_view name) { return table().find(name) != table().end(); }

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : table()) names.push_back(name);
  return names;
}
}  // namespace ComponentRegistry

}  // namespace platform
