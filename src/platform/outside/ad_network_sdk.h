#pragma once
// A local stand-in for an ad network's SDK. One class serves every network; each instance is made
// with the network's name ("Admob", "AppLovin") and answers like a real SDK would, under
// conditions set from outside: whether the network is reachable, how often a request is filled,
// how long starting and loading take, whether a rewarded video grants its reward, what an
// impression pays and how long a full-screen ad stays up.
//
// Threads and time. Every answer (initialised, loaded, failed, shown, revenue, reward, closed) is
// delivered through the listener on the worker of the ServiceScheduler given at construction,
// never on the caller's thread and never while the SDK holds its own lock, so a listener may call
// back into the SDK (to load the next ad, say). Latencies are seconds of the scheduler's clock; see
// service_scheduler.h for how that clock moves.
//
// Decisions. Whether a load is filled is drawn when the load starts, from the SDK's own generator
// (seeded by the seed and the network's name): the n-th load that starts on an SDK made with the
// same seed and name always gets the same draw, and is filled when that draw (uniform in [0, 1))
// is below the fill probability. Loads refused at once (not initialised, unit busy) draw nothing. Whether the network is
// reachable is checked when the answer would arrive, so a network that goes offline while a load
// is in flight fails it. Whether a rewarded video grants its reward is read when it closes.
//
// Formats. Banners and medium rectangles are views: Show makes the view visible and loads an ad
// into it if it has none; the impression (and its revenue) comes once per loaded ad, when it is
// loaded and visible. Interstitial, rewarded and app-open ads are full screen: Load, then Show; the
// SDK marks the ad showing, reports the impression and revenue, and closes it after the show
// duration or when Close() is called (the front end's close button). A closed ad is used up.
//
// Every request and every answer is kept in a log (time, format, unit id, what, result). The
// log's texts are the SDK's own: its name, the unit ids and placements it has been given (each kept
// once, for the SDK's lifetime) and its fixed words, so that logging copies no text.
//
// Memory. Room for a level's log and for the answers waiting on the worker is made with the SDK,
// and an answer's task carries only the number of its answer, so that a request and its answers
// take no memory once each unit id and placement has been seen.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/outside/service_scheduler.h"

namespace platform {

enum class AdFormat { Banner, MREC, Interstitial, Rewarded, AppOpen };
const char* AdFormatName(AdFormat format);  // "Banner", "MREC", "Interstitial", "Rewarded", "AppOpen"
bool IsFullScreen(AdFormat format);

struct AdConditions {
  bool online = true;
  double fill = 1.0;                  // probability 0..1 that a load is filled
  double initLatency = 0.5;           // seconds from Initialize to its answer
  double loadLatency = 1.0;           // seconds from Load to its answer
  double showSeconds = 5.0;           // a full-screen ad closes by itself after this; <= 0: only Close()
  bool rewardGranted = true;          // a rewarded video grants its reward when it closes
  double revenuePerImpression = 0.002;  // in `currency` units
  std::string currency = "USD";
  std::string servingNetwork;         // the network that served the ad (mediation); empty: this one
};

// What a callback is about.
struct AdEvent {
  std::string network;
  AdFormat format = AdFormat::Banner;
  std::string unitId;
  std::string placement;  // as given to Show
  std::string reason;     // failures only: "offline", "no fill", "not initialized", "not loaded", ...
};

// The paid event of one impression.
struct AdRevenue {
  AdEvent ad;
  double value = 0.0;          // in currency units
  std::int64_t valueMicros = 0;  // millionths of a currency unit, rounded
  std::string currency;
  std::string servingNetwork;  // the ad source
};

struct AdNetworkListener {
  std::function<void(bool success, const std::string& reason)> initialized;
  std::function<void(const AdEvent&)> loaded;
  std::function<void(const AdEvent&)> loadFailed;
  std::function<void(const AdEvent&)> shown;  // the impression
  std::function<void(const AdEvent&)> showFailed;
  std::function<void(const AdRevenue&)> revenue;
  std::function<void(const AdEvent&)> rewardEarned;
  std::function<void(const AdEvent&)> closed;
};

// Its texts stay valid as long as the SDK that wrote it.
struct AdLogEntry {
  double time = 0.0;
  std::string_view network;
  std::optional<AdFormat> format;  // none for initialisation
  std::string_view unitId;
  std::string_view placement;
  // "initialize", "load", "show", "hide", "destroy", "close", "reward"
  std::string_view action;
  // "requested", "ready", "loaded", "shown", "visible", "hidden", "destroyed", "closed",
  // "granted", "declined", "ignored: <why>", "failed: <reason>"
  std::string_view result;
  double revenue = 0.0;  // "shown" entries: what the impression paid
};

struct AdShowing {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  std::string placement;
  double since = 0.0;
};

class AdNetworkSdk {
 public:
  AdNetworkSdk(std::string network, ServiceScheduler& scheduler, std::uint64_t seed = 1);
  ~AdNetworkSdk();
  AdNetworkSdk(const AdNetworkSdk&) = delete;
  AdNetworkSdk& operator=(const AdNetworkSdk&) = delete;

  const std::string& Network() const { return network_; }

  void SetListener(AdNetworkListener listener);

  // Conditions, read at the moments described above.
  void SetConditions(AdConditions conditions);
  AdConditions Conditions() const;
  void SetOnline(bool online);
  void SetFill(double fill);  // clamped to 0..1
  void SetLoadLatency(double seconds);
  void SetRewardGranted(bool granted);
  void SetRevenuePerImpression(double value);
  void SetShowSeconds(double seconds);

  // Starts the SDK; answers through `initialized` after the init latency. Offline, it fails and
  // may be started again. Ignored while starting or once started.
  void Initialize();
  bool IsInitialized() const;

  // Loads an ad of the format into the unit. Full-screen units hold one ad; a load into a unit
  // that is loading, loaded or showing is ignored. For views this is the view's load.
  void Load(AdFormat format, const std::string& unitId);
  bool IsLoaded(AdFormat format, const std::string& unitId) const;
  bool IsLoading(AdFormat format, const std::string& unitId) const;

  // Full screen: shows the loaded ad (fails with "not loaded", "not initialized" or "already
  // showing"). Views: makes the view visible, loading an ad into it if it has none.
  void Show(AdFormat format, const std::string& unitId, const std::string& placement);
  void Hide(AdFormat format, const std::string& unitId);     // views: hides it if it exists
  void Destroy(AdFormat format, const std::string& unitId);  // views: drops it; the next show makes a new one
  bool IsVisible(AdFormat format, const std::string& unitId) const;

  // Closes the full-screen ad that is showing, if any.
  void Close();
  std::optional<AdShowing> Showing() const;
  // Whether a full-screen ad shows now (without copying what it is).
  bool IsShowing() const;

  std::vector<AdLogEntry> LogEntries() const;
  void ClearLog();

 private:
  enum class InitState { NotStarted, Starting, Ready };
  enum class SlotState { Empty, Loading, Loaded, Showing };
  struct Slot {
    SlotState state = SlotState::Empty;
    std::uint64_t generation = 0;  // which load the slot waits for; stale answers are dropped
    bool filled = false;           // what the load drew when it started
    bool visible = false;          // views only
    bool impressed = false;        // views only: the loaded ad has been counted
    std::string placement;
  };
  using SlotKey = std::pair<AdFormat, std::string>;
  // Slots are looked up by a view of the unit's name, so that asking about one copies nothing.
  using SlotLookup = std::pair<AdFormat, std::string_view>;
  struct SlotOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return SlotLookup(a.first, a.second) < SlotLookup(b.first, b.second);
    }
  };

  // Which callback an answer calls.
  enum class AnswerKind { Initialized, Loaded, LoadFailed, Shown, ShowFailed, Closed };
  // An answer waiting for the worker. Answers are kept and used again, so their texts keep their
  // room. `revenue.ad` is the event of every kind; Shown also carries the rest of `revenue`.
  struct Answer {
    AnswerKind kind = AnswerKind::Initialized;
    bool success = false;   // Initialized
    bool rewarded = false;  // Closed: the reward is granted first
    AdRevenue revenue;
  };
  static constexpr std::size_t kRoomForAnswers = 16;
  static constexpr std::size_t kRoomForLog = 1024;

  double drawLocked();
  // The SDK's own copy of a unit id or placement, made the first time it is seen.
  std::string_view keptLocked(std::string_view text);
  void logLocked(std::optional<AdFormat> format, std::string_view unitId, std::string_view placement,
                 std::string_view action, std::string_view result, double revenue = 0.0);
  void startLoadLocked(AdFormat format, const std::string& unitId, Slot& slot);
  void finishInitialize();
  void finishLoad(std::uint64_t generation);
  void impressionLocked(AdFormat format, const std::string& unitId, const std::string& placement);
  void closeLocked(std::uint64_t showId);
  // The number of a free answer of the kind about the ad, to be filled further and then delivered.
  std::size_t answerLocked(AnswerKind kind, AdFormat format, std::string_view unitId, std::string_view placement,
                           std::string_view reason = {});
  // Delivers the answer on the worker as soon as possible.
  void deliverLocked(std::size_t answer);
  void runAnswer(std::size_t answer);

  const std::string network_;
  ServiceScheduler& scheduler_;
  mutable std::mutex mutex_;
  AdNetworkListener listener_;
  AdConditions conditions_;
  std::uint64_t random_;
  InitState init_ = InitState::NotStarted;
  std::map<SlotKey, Slot, SlotOrder> slots_;
  std::uint64_t generation_ = 0;
  // The full-screen ad that shows, while `isShowing_`; kept between shows, so its texts keep their room.
  AdShowing showing_;
  // Changed only under the mutex; IsShowing reads it without the mutex, as a frame asks every time.
  std::atomic<bool> isShowing_ = false;
  std::uint64_t showId_ = 0;
  std::set<std::string, std::less<>> kept_;  // the unit ids and placements the log points into
  std::vector<AdLogEntry> log_;
  std::deque<Answer> answers_;               // by number; a deque, so that a growing pool moves none
  std::vector<std::size_t> freeAnswers_;
};

}  // namespace platform
