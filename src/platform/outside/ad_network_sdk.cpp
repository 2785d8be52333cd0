#include "platform/outside/ad_network_sdk.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

std::uint64_t splitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t nameHash(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::MREC: return "MREC";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::AppOpen: return "AppOpen";
  }
  return "Banner";
}

bool IsFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::MREC; }

AdNetworkSdk::AdNetworkSdk(std::string network, ServiceScheduler& scheduler, std::uint64_t seed)
    : network_(std::move(network)), scheduler_(scheduler), random_(seed * 0x9E3779B97F4A7C15ull ^ nameHash(network_)) {}

AdNetworkSdk::~AdNetworkSdk() { scheduler_.Cancel(this); }

void AdNetworkSdk::SetListener(AdNetworkListener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void AdNetworkSdk::SetConditions(AdConditions conditions) {
  conditions.fill = std::clamp(conditions.fill, 0.0, 1.0);
  std::lock_guard lock(mutex_);
  conditions_ = std::move(conditions);
}

AdConditions AdNetworkSdk::Conditions() const {
  std::lock_guard lock(mutex_);
  return conditions_;
}

void AdNetworkSdk::SetOnline(bool online) {
  std::lock_guard lock(mutex_);
  conditions_.online = online;
}

void AdNetworkSdk::SetFill(double fill) {
  std::lock_guard lock(mutex_);
  conditions_.fill = std::clamp(fill, 0.0, 1.0);
}

void AdNetworkSdk::SetLoadLatency(double seconds) {
  std::lock_guard lock(mutex_);
  conditions_.loadLatency = seconds;
}

void AdNetworkSdk::SetRewardGranted(bool granted) {
  std::lock_guard lock(mutex_);
  conditions_.rewardGranted = granted;
}

void AdNetworkSdk::SetRevenuePerImpression(double value) {
  std::lock_guard lock(mutex_);
  conditions_.revenuePerImpression = value;
}

void AdNetworkSdk::SetShowSeconds(double seconds) {
  std::lock_guard lock(mutex_);
  conditions_.showSeconds = seconds;
}

void AdNetworkSdk::Initialize() {
  std::lock_guard lock(mutex_);
  if (init_ != InitState::NotStarted) {
    logLocked(std::nullopt, {}, {}, "initialize", init_ == InitState::Ready ? "ignored: ready" : "ignored: starting");
    return;
  }
  init_ = InitState::Starting;
  logLocked(std::nullopt, {}, {}, "initialize", "requested");
  scheduler_.Post(this, conditions_.initLatency, [this] { finishInitialize(); });
}

bool AdNetworkSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return init_ == InitState::Ready;
}

void AdNetworkSdk::finishInitialize() {
  std::lock_guard lock(mutex_);
  if (conditions_.online) {
    init_ = InitState::Ready;
    logLocked(std::nullopt, {}, {}, "initialize", "ready");
    deliver([](const AdNetworkListener& l) {
      if (l.initialized) l.initialized(true, {});
    });
  } else {
    init_ = InitState::NotStarted;
    logLocked(std::nullopt, {}, {}, "initialize", "failed: offline");
    deliver([](const AdNetworkListener& l) {
      if (l.initialized) l.initialized(false, "offline");
    });
  }
}

void AdNetworkSdk::Load(AdFormat format, const std::string& unitId) {
  std::lock_guard lock(mutex_);
  if (init_ != InitState::Ready) {
    logLocked(format, unitId, {}, "load", "failed: not initialized");
    deliver([event = eventLocked(format, unitId, {}, "not initialized")](const AdNetworkListener& l) {
      if (l.loadFailed) l.loadFailed(event);
    });
    return;
  }
  Slot& slot = slots_[SlotKey{format, unitId}];
  switch (slot.state) {
    case SlotState::Empty: startLoadLocked(format, unitId, slot); return;
    case SlotState::Loading: logLocked(format, unitId, {}, "load", "ignored: loading"); return;
    case SlotState::Loaded: logLocked(format, unitId, {}, "load", "ignored: loaded"); return;
    case SlotState::Showing: logLocked(format, unitId, {}, "load", "ignored: showing"); return;
  }
}

void AdNetworkSdk::startLoadLocked(AdFormat format, const std::string& unitId, Slot& slot) {
  bool filled = drawLocked() < conditions_.fill;
  slot.state = SlotState::Loading;
  slot.generation = ++generation_;
  logLocked(format, unitId, {}, "load", "requested");
  scheduler_.Post(this, conditions_.loadLatency,
                  [this, format, unitId, generation = slot.generation, filled] {
                    finishLoad(format, unitId, generation, filled);
                  });
}

void AdNetworkSdk::finishLoad(AdFormat format, const std::string& unitId, std::uint64_t generation, bool filled) {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  if (found == slots_.end() || found->second.generation != generation || found->second.state != SlotState::Loading) {
    return;  // the view was destroyed while its ad was loading
  }
  Slot& slot = found->second;
  std::string reason = !conditions_.online ? "offline" : filled ? "" : "no fill";
  if (!reason.empty()) {
    slot.state = SlotState::Empty;
    logLocked(format, unitId, {}, "load", "failed: " + reason);
    deliver([event = eventLocked(format, unitId, {}, reason)](const AdNetworkListener& l) {
      if (l.loadFailed) l.loadFailed(event);
    });
    return;
  }
  slot.state = SlotState::Loaded;
  slot.impressed = false;
  logLocked(format, unitId, {}, "load", "loaded");
  deliver([event = eventLocked(format, unitId, {})](const AdNetworkListener& l) {
    if (l.loaded) l.loaded(event);
  });
  if (!IsFullScreen(format) && slot.visible) {
    slot.impressed = true;
    impressionLocked(format, unitId, slot.placement);
  }
}

bool AdNetworkSdk::IsLoaded(AdFormat format, const std::string& unitId) const {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  return found != slots_.end() && found->second.state == SlotState::Loaded;
}

bool AdNetworkSdk::IsLoading(AdFormat format, const std::string& unitId) const {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  return found != slots_.end() && found->second.state == SlotState::Loading;
}

void AdNetworkSdk::Show(AdFormat format, const std::string& unitId, const std::string& placement) {
  std::lock_guard lock(mutex_);
  auto fail = [&](const std::string& reason) {
    logLocked(format, unitId, placement, "show", "failed: " + reason);
    deliver([event = eventLocked(format, unitId, placement, reason)](const AdNetworkListener& l) {
      if (l.showFailed) l.showFailed(event);
    });
  };
  if (init_ != InitState::Ready) return fail("not initialized");

  if (!IsFullScreen(format)) {
    Slot& slot = slots_[SlotKey{format, unitId}];
    slot.visible = true;
    slot.placement = placement;
    logLocked(format, unitId, placement, "show", "visible");
    if (slot.state == SlotState::Empty) {
      startLoadLocked(format, unitId, slot);
    } else if (slot.state == SlotState::Loaded && !slot.impressed) {
      slot.impressed = true;
      impressionLocked(format, unitId, placement);
    }
    return;
  }

  if (showing_) return fail("already showing");
  auto found = slots_.find(SlotLookup{format, unitId});
  if (found == slots_.end() || found->second.state != SlotState::Loaded) return fail("not loaded");
  found->second.state = SlotState::Showing;
  found->second.placement = placement;
  showing_ = AdShowing{format, unitId, placement, scheduler_.Now()};
  std::uint64_t showId = ++showId_;
  impressionLocked(format, unitId, placement);
  if (conditions_.showSeconds > 0.0) {
    scheduler_.Post(this, conditions_.showSeconds, [this, showId] {
      std::lock_guard closeLock(mutex_);
      closeLocked(showId);
    });
  }
}

void AdNetworkSdk::impressionLocked(AdFormat format, const std::string& unitId, const std::string& placement) {
  AdRevenue revenue;
  revenue.ad = eventLocked(format, unitId, placement);
  revenue.value = conditions_.revenuePerImpression;
  revenue.valueMicros = std::llround(revenue.value * 1e6);
  revenue.currency = conditions_.currency;
  revenue.servingNetwork = conditions_.servingNetwork.empty() ? network_ : conditions_.servingNetwork;
  logLocked(format, unitId, placement, "show", "shown", revenue.value);
  deliver([revenue = std::move(revenue)](const AdNetworkListener& l) {
    if (l.shown) l.shown(revenue.ad);
    if (l.revenue) l.revenue(revenue);
  });
}

void AdNetworkSdk::Hide(AdFormat format, const std::string& unitId) {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  if (IsFullScreen(format) || found == slots_.end()) {
    logLocked(format, unitId, {}, "hide", "ignored: no view");
    return;
  }
  found->second.visible = false;
  logLocked(format, unitId, {}, "hide", "hidden");
}

void AdNetworkSdk::Destroy(AdFormat format, const std::string& unitId) {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  if (IsFullScreen(format) || found == slots_.end()) {
    logLocked(format, unitId, {}, "destroy", "ignored: no view");
    return;
  }
  slots_.erase(found);
  logLocked(format, unitId, {}, "destroy", "destroyed");
}

bool AdNetworkSdk::IsVisible(AdFormat format, const std::string& unitId) const {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  return found != slots_.end() && found->second.visible;
}

void AdNetworkSdk::Close() {
  std::lock_guard lock(mutex_);
  closeLocked(showId_);
}

void AdNetworkSdk::closeLocked(std::uint64_t showId) {
  if (!showing_ || showId != showId_) return;  // already closed
  AdShowing ad = *showing_;
  showing_.reset();
  auto found = slots_.find(SlotLookup{ad.format, ad.unitId});
  if (found != slots_.end()) found->second.state = SlotState::Empty;
  bool rewarded = ad.format == AdFormat::Rewarded && conditions_.rewardGranted;
  if (ad.format == AdFormat::Rewarded) {
    logLocked(ad.format, ad.unitId, ad.placement, "reward", rewarded ? "granted" : "declined");
  }
  logLocked(ad.format, ad.unitId, ad.placement, "close", "closed");
  deliver([event = eventLocked(ad.format, ad.unitId, ad.placement), rewarded](const AdNetworkListener& l) {
    if (rewarded && l.rewardEarned) l.rewardEarned(event);
    if (l.closed) l.closed(event);
  });
}

std::optional<AdShowing> AdNetworkSdk::Showing() const {
  std::lock_guard lock(mutex_);
  return showing_;
}

bool AdNetworkSdk::IsShowing() const {
  std::lock_guard lock(mutex_);
  return showing_.has_value();
}

std::vector<AdLogEntry> AdNetworkSdk::LogEntries() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void AdNetworkSdk::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

double AdNetworkSdk::drawLocked() { return static_cast<double>(splitMix(random_) >> 11) * 0x1.0p-53; }

void AdNetworkSdk::logLocked(std::optional<AdFormat> format, const std::string& unitId, const std::string& placement,
                             std::string action, std::string result, double revenue) {
  log_.push_back(AdLogEntry{scheduler_.Now(), network_, format, unitId, placement, std::move(action),
                            std::move(result), revenue});
}

AdEvent AdNetworkSdk::eventLocked(AdFormat format, const std::string& unitId, const std::string& placement,
                                  std::string reason) const {
  return AdEvent{network_, format, unitId, placement, std::move(reason)};
}

void AdNetworkSdk::deliver(std::function<void(const AdNetworkListener&)> call) {
  scheduler_.Post(this, 0.0, [this, call = std::move(call)] {
    AdNetworkListener listener;
    {
      std::lock_guard lock(mutex_);
      listener = listener_;
    }
    call(listener);
  });
}

}  // namespace platform
