#include "platform/core/component.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

Component::~Component() = default;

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

namespace ComponentTypes {
namespace {
std::vector<bool (*)(const Component&)>& queries() {
  static std::vector<bool (*)(const Component&)> tests;
  return tests;
}
}  // namespace

size_t RegisterQuery(bool (*is)(const Component&)) {
  queries().push_back(is);
  return queries().size() - 1;
}

bool Kind::answer(size_t query, const Component& sample) const {
  // Every query known so far is answered at once: a kind meets new queries rarely.
  const auto& tests = queries();
  while (answers_.size() < tests.size()) answers_.push_back(tests[answers_.size()](sample) ? 1 : 0);
  return answers_[query] != 0;
}

const Kind& KindOf(const Component& component) {
  // Looked up by the address of the type's information first, which costs no hashing of its
  // name; a type may have that information at more than one address, so the name decides. The
  // addresses met last are kept in a small table in front, a place for each address: a scene or a
  // pool of copies makes the same few types again and again.
  struct Recent {
    const std::type_info* type = nullptr;
    const Kind* kind = nullptr;
  };
  static constexpr size_t kRecent = 64;
  thread_local std::array<Recent, kRecent> recent;
  const std::type_info& type = typeid(component);
  Recent& place = recent[(reinterpret_cast<uintptr_t>(&type) / alignof(std::type_info)) % kRecent];
  if (place.type == &type) return *place.kind;
  static std::unordered_map<const std::type_info*, const Kind*> byAddress;
  static std::unordered_map<std::type_index, std::unique_ptr<Kind>> kinds;
  const Kind*& known = byAddress[&type];
  if (!known) {
    std::unique_ptr<Kind>& kind = kinds[std::type_index(type)];
    if (!kind) kind = std::make_unique<Kind>(component.framePhases(), kinds.size() - 1);
    known = kind.get();
  }
  place = Recent{&type, known};
  return *known;
}
}  // namespace ComponentTypes

namespace ComponentRegistry {
namespace {
// The factories by name, found by a hash of the name for the look-ups a scene makes for each of its
// components (by a view of the name, without a copy of it).
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using Table = std::unordered_map<std::string, Factory, NameHash, std::equal_to<>>;
Table& table() {
  static Table factories;
  return factories;
}
}  // namespace

bool Register(const char* name, Factory factory) {
  table().insert_or_assign(name, factory);
  return true;
}

std::unique_ptr<Component> Create(std::string_view name) {
  Factory factory = Find(name);
  return factory ? factory() : nullptr;
}

Factory Find(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : it->second;
}

bool Has(std::string_view name) { return table().contains(name); }

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : table()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace ComponentRegistry

}  // namespace platform
