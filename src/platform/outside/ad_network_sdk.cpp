/*
 * Runs ad requests as a state machine under one mutex: public calls check or move a slot, write a
 * log entry and post any answer to the scheduler. A slot goes from Empty through Loading to
 * Loaded; a full-screen one goes on to Showing and back to Empty when closed, while a loaded view
 * stays Loaded until destroyed. Answers are numbered entries of a reusable pool, filled by
 * answerLocked, posted by deliverLocked and handed to the listener by runAnswer with the mutex
 * released. Methods ending in Locked need the caller to hold the mutex, which is not recursive.
 */
#include "platform/outside/ad_network_sdk.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Adds a fixed step to the state and mixes a copy of it, so the n-th result depends only on the
// starting state and n. That is what makes the fill draws repeatable.
std::uint64_t splitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Mixed into the seed so that networks sharing a seed get their own draws. Bytes are read as
// unsigned char, since a negative char would sign-extend into the high bits of the hash.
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

// Members initialise in declaration order, network_ before random_, so the hash reads the stored
// name and not the moved-from parameter.
AdNetworkSdk::AdNetworkSdk(std::string network, ServiceScheduler& scheduler, std::uint64_t seed)
    : network_(std::move(network)), scheduler_(scheduler), random_(seed * 0x9E3779B97F4A7C15ull ^ nameHash(network_)) {
  log_.reserve(kRoomForLog);
  freeAnswers_.reserve(kRoomForAnswers);
  for (std::size_t i = 0; i < kRoomForAnswers; ++i) {
    Answer& answer = answers_.emplace_back();
    // Room for the usual lengths of unit ids, placements and reasons.
    for (std::string* text : {&answer.revenue.ad.network, &answer.revenue.ad.unitId, &answer.revenue.ad.placement,
                              &answer.revenue.ad.reason, &answer.revenue.currency, &answer.revenue.servingNetwork}) {
      text->reserve(64);
    }
    freeAnswers_.push_back(kRoomForAnswers - 1 - i);  // the lowest numbers are taken first
  }
}

// Posted tasks capture this, so they are cancelled under the same owner they were posted with
// before the members go.
AdNetworkSdk::~AdNetworkSdk() { scheduler_.Cancel(this); }

// An answer that is already running works on its own copy of the listener, so the old callbacks
// may still be called shortly after this returns.
void AdNetworkSdk::SetListener(AdNetworkListener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

// Loads in flight keep the fill draw and latency they started with, but the online flag and the
// impression's pay are read later and so apply to them too.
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
  // Only NotStarted passes, and a failed start returns to it, which is what allows another try
  // after an offline answer.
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
  // Read when the latency has passed, not at the request: going online in the meantime lets the
  // start succeed.
  const bool online = conditions_.online;
  init_ = online ? InitState::Ready : InitState::NotStarted;
  logLocked(std::nullopt, {}, {}, "initialize", online ? "ready" : "failed: offline");
  const std::size_t answer = answerLocked(AnswerKind::Initialized, AdFormat::Banner, {}, {}, online ? "" : "offline");
  answers_[answer].success = online;
  deliverLocked(answer);
}

void AdNetworkSdk::Load(AdFormat format, const std::string& unitId) {
  std::lock_guard lock(mutex_);
  if (init_ != InitState::Ready) {
    logLocked(format, unitId, {}, "load", "failed: not initialized");
    deliverLocked(answerLocked(AnswerKind::LoadFailed, format, unitId, {}, "not initialized"));
    return;
  }
  // Searching by view first means a string key is built only for a unit not seen before.
  auto found = slots_.find(SlotLookup{format, unitId});
  if (found == slots_.end()) found = slots_.emplace(SlotKey{format, unitId}, Slot{}).first;
  Slot& slot = found->second;
  switch (slot.state) {
    case SlotState::Empty: startLoadLocked(format, unitId, slot); return;
    case SlotState::Loading: logLocked(format, unitId, {}, "load", "ignored: loading"); return;
    case SlotState::Loaded: logLocked(format, unitId, {}, "load", "ignored: loaded"); return;
    case SlotState::Showing: logLocked(format, unitId, {}, "load", "ignored: showing"); return;
  }
}

void AdNetworkSdk::startLoadLocked(AdFormat format, const std::string& unitId, Slot& slot) {
  // Drawn even if the load later fails offline, so connectivity does not shift the draws of later
  // loads.
  slot.filled = drawLocked() < conditions_.fill;
  slot.state = SlotState::Loading;
  slot.generation = ++generation_;
  logLocked(format, unitId, {}, "load", "requested");
  // Generations are never used twice, so the load's own is enough to find its slot again.
  scheduler_.Post(this, conditions_.loadLatency, [this, generation = slot.generation] { finishLoad(generation); });
}

void AdNetworkSdk::finishLoad(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  // The state is checked as well because a slot keeps its generation after the load has ended.
  // Fresh slots hold 0, which no load uses, as the counter is incremented before it is handed out.
  auto found = std::find_if(slots_.begin(), slots_.end(), [generation](const auto& entry) {
    return entry.second.generation == generation && entry.second.state == SlotState::Loading;
  });
  if (found == slots_.end()) return;  // the view was destroyed while its ad was loading
  const AdFormat format = found->first.first;
  const std::string& unitId = found->first.second;
  Slot& slot = found->second;
  if (!conditions_.online || !slot.filled) {
    slot.state = SlotState::Empty;
    const bool online = conditions_.online;
    logLocked(format, unitId, {}, "load", online ? "failed: no fill" : "failed: offline");
    deliverLocked(answerLocked(AnswerKind::LoadFailed, format, unitId, {}, online ? "no fill" : "offline"));
    return;
  }
  slot.state = SlotState::Loaded;
  // A new ad has arrived, so the view owes one impression again.
  slot.impressed = false;
  logLocked(format, unitId, {}, "load", "loaded");
  deliverLocked(answerLocked(AnswerKind::Loaded, format, unitId, {}));
  // Covers a view shown before its ad arrived. A hidden one stays unimpressed until Show finds it
  // loaded.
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
  // The reason goes to the listener and the result to the log, which stores only a view of it, so
  // result must be a literal.
  auto fail = [&](std::string_view reason, std::string_view result) {
    logLocked(format, unitId, placement, "show", result);
    deliverLocked(answerLocked(AnswerKind::ShowFailed, format, unitId, placement, reason));
  };
  if (init_ != InitState::Ready) return fail("not initialized", "failed: not initialized");

  if (!IsFullScreen(format)) {
    auto found = slots_.find(SlotLookup{format, unitId});
    if (found == slots_.end()) found = slots_.emplace(SlotKey{format, unitId}, Slot{}).first;
    Slot& slot = found->second;
    slot.visible = true;
    slot.placement = placement;
    logLocked(format, unitId, placement, "show", "visible");
    // A slot still Loading needs nothing here: finishLoad sees the visible flag and reports the
    // impression with the placement just stored.
    if (slot.state == SlotState::Empty) {
      startLoadLocked(format, unitId, slot);
    } else if (slot.state == SlotState::Loaded && !slot.impressed) {
      slot.impressed = true;
      impressionLocked(format, unitId, placement);
    }
    return;
  }

  // One flag serves all full-screen formats of this SDK, so a showing interstitial also blocks a
  // rewarded ad.
  if (isShowing_) return fail("already showing", "failed: already showing");
  auto found = slots_.find(SlotLookup{format, unitId});
  if (found == slots_.end() || found->second.state != SlotState::Loaded) return fail("not loaded", "failed: not loaded");
  found->second.state = SlotState::Showing;
  found->second.placement = placement;
  showing_.format = format;
  showing_.unitId = unitId;
  showing_.placement = placement;
  showing_.since = scheduler_.Now();
  isShowing_ = true;
  // The timer carries the number of its show. If show 1 is closed by hand and show 2 opens, the
  // timer of show 1 finds 1 != 2 and leaves the new ad up.
  std::uint64_t showId = ++showId_;
  impressionLocked(format, unitId, placement);
  if (conditions_.showSeconds > 0.0) {
    scheduler_.Post(this, conditions_.showSeconds, [this, showId] {
      std::lock_guard closeLock(mutex_);
      closeLocked(showId);
    });
  }
}

// Reports one impression as a single Shown answer, from which runAnswer calls both shown and
// revenue. The pay is copied now, so a later change of conditions does not alter it.
void AdNetworkSdk::impressionLocked(AdFormat format, const std::string& unitId, const std::string& placement) {
  const std::size_t answer = answerLocked(AnswerKind::Shown, format, unitId, placement);
  AdRevenue& revenue = answers_[answer].revenue;
  revenue.value = conditions_.revenuePerImpression;
  // Rounded rather than truncated, as a product may land just under a whole number; 0.002 gives
  // 2000 micros.
  revenue.valueMicros = std::llround(revenue.value * 1e6);
  revenue.currency = conditions_.currency;
  revenue.servingNetwork = conditions_.servingNetwork.empty() ? network_ : conditions_.servingNetwork;
  logLocked(format, unitId, placement, "show", "shown", revenue.value);
  deliverLocked(answer);
}

void AdNetworkSdk::Hide(AdFormat format, const std::string& unitId) {
  std::lock_guard lock(mutex_);
  auto found = slots_.find(SlotLookup{format, unitId});
  if (IsFullScreen(format) || found == slots_.end()) {
    logLocked(format, unitId, {}, "hide", "ignored: no view");
    return;
  }
  // The slot and its ad remain. A load in flight still finishes, and showing the view again does
  // not count an ad that was already impressed.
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
  // A pending finishLoad then finds no matching generation and does nothing, even if a new view of
  // the same unit is loading by that time.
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

// Ends the show with the given number, from either Close or the timer. Whichever comes second sees
// the flag cleared, or a newer number, and returns, so a show is closed and rewarded at most once.
void AdNetworkSdk::closeLocked(std::uint64_t showId) {
  if (!isShowing_ || showId != showId_) return;  // already closed
  isShowing_ = false;
  const AdShowing& ad = showing_;
  auto found = slots_.find(SlotLookup{ad.format, ad.unitId});
  // The ad is used up, so the unit accepts a new Load from here on, before the closed callback
  // runs.
  if (found != slots_.end()) found->second.state = SlotState::Empty;
  bool rewarded = ad.format == AdFormat::Rewarded && conditions_.rewardGranted;
  if (ad.format == AdFormat::Rewarded) {
    logLocked(ad.format, ad.unitId, ad.placement, "reward", rewarded ? "granted" : "declined");
  }
  logLocked(ad.format, ad.unitId, ad.placement, "close", "closed");
  const std::size_t answer = answerLocked(AnswerKind::Closed, ad.format, ad.unitId, ad.placement);
  answers_[answer].rewarded = rewarded;
  deliverLocked(answer);
}

std::optional<AdShowing> AdNetworkSdk::Showing() const {
  std::lock_guard lock(mutex_);
  // The flag decides, because showing_ still holds the last ad after it closes.
  if (!isShowing_) return std::nullopt;
  return showing_;
}

// Takes no mutex, so the answer may be out of date by the time it is used; Show checks the flag
// again under the mutex.
bool AdNetworkSdk::IsShowing() const {
  return isShowing_.load(std::memory_order_acquire);
}

std::vector<AdLogEntry> AdNetworkSdk::LogEntries() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void AdNetworkSdk::ClearLog() {
  std::lock_guard lock(mutex_);
  // Clearing keeps the vector's capacity, and the kept texts stay as well, since later entries
  // point to them.
  log_.clear();
}

// Keeps 53 bits, as many as a double holds exactly, and scales them into [0, 1). A fill of 1
// therefore always succeeds and a fill of 0 never does.
double AdNetworkSdk::drawLocked() { return static_cast<double>(splitMix(random_) >> 11) * 0x1.0p-53; }

// Set nodes do not move when others are added, so the returned view stays valid while kept_ is
// left to grow; erasing from it would leave log entries dangling.
std::string_view AdNetworkSdk::keptLocked(std::string_view text) {
  if (text.empty()) return {};
  auto found = kept_.find(text);
  if (found == kept_.end()) found = kept_.emplace(text).first;
  return *found;
}

// Unit id and placement are replaced by kept copies, but action and result are stored as passed,
// so callers must give text that outlives the log, such as literals.
void AdNetworkSdk::logLocked(std::optional<AdFormat> format, std::string_view unitId, std::string_view placement,
                             std::string_view action, std::string_view result, double revenue) {
  log_.push_back(AdLogEntry{scheduler_.Now(), network_, format, keptLocked(unitId), keptLocked(placement), action,
                            result, revenue});
}

// Takes a number off the free list and resets every field, since the entry still holds its
// previous answer. Assigning and clearing the strings reuses their capacity. The caller must pass
// the number to deliverLocked, or it never returns to the pool.
std::size_t AdNetworkSdk::answerLocked(AnswerKind kind, AdFormat format, std::string_view unitId,
                                       std::string_view placement, std::string_view reason) {
  if (freeAnswers_.empty()) {
    answers_.emplace_back();  // more answers wait at once than there was room for
    freeAnswers_.push_back(answers_.size() - 1);
  }
  const std::size_t index = freeAnswers_.back();
  freeAnswers_.pop_back();
  Answer& answer = answers_[index];
  answer.kind = kind;
  answer.success = false;
  answer.rewarded = false;
  AdRevenue& revenue = answer.revenue;
  revenue.ad.network = network_;
  revenue.ad.format = format;
  revenue.ad.unitId = unitId;
  revenue.ad.placement = placement;
  revenue.ad.reason = reason;
  revenue.value = 0.0;
  revenue.valueMicros = 0;
  revenue.currency.clear();
  revenue.servingNetwork.clear();
  return index;
}

// Goes through the scheduler even with no delay, because the caller holds the mutex and a listener
// calling back into the SDK would deadlock.
void AdNetworkSdk::deliverLocked(std::size_t answer) {
  scheduler_.Post(this, 0.0, [this, answer] { runAnswer(answer); });
}

// Copies the listener under the mutex and calls it after release. The answer can be read without
// the mutex because its number is not on the free list, so nobody refills it meanwhile.
void AdNetworkSdk::runAnswer(std::size_t index) {
  AdNetworkListener listener;
  const Answer* answer = nullptr;
  {
    std::lock_guard lock(mutex_);
    listener = listener_;
    answer = &answers_[index];  // stays put while the listener runs: the pool only grows at its end
  }
  const AdEvent& event = answer->revenue.ad;
  switch (answer->kind) {
    case AnswerKind::Initialized:
      if (listener.initialized) listener.initialized(answer->success, event.reason);
      break;
    case AnswerKind::Loaded:
      if (listener.loaded) listener.loaded(event);
      break;
    case AnswerKind::LoadFailed:
      if (listener.loadFailed) listener.loadFailed(event);
      break;
    case AnswerKind::Shown:
      if (listener.shown) listener.shown(event);
      if (listener.revenue) listener.revenue(answer->revenue);
      break;
    case AnswerKind::ShowFailed:
      if (listener.showFailed) listener.showFailed(event);
      break;
    case AnswerKind::Closed:
      // The reward comes before closed, so a listener already knows the outcome when it handles
      // the close.
      if (answer->rewarded && listener.rewardEarned) listener.rewardEarned(event);
      if (listener.closed) listener.closed(event);
      break;
  }
  // Freed only after the callbacks return, as they hold references into the answer. A Load made
  // inside a callback thus gets a different number.
  std::lock_guard lock(mutex_);
  freeAnswers_.push_back(index);
}

}  // namespace platform
