#pragma once
// Local stand-ins for the three analytics services the game reports to:
// - ProgressionAnalytics: level progression and error events, and remote text values (with a
//   readiness flag) that become available once the service has started;
// - EventMetricsAnalytics: named events with a JSON parameter text;
// - WebAnalytics: a dependency check that answers asynchronously, a collection switch, and events
//   with typed parameters.
//
// Every event is kept by an AnalyticsRecorder, whatever became of it: in memory with its time,
// service, payload and result (for the sim report), and as one JSON object per line in
// `analytics.jsonl` in the directory the recorder was given (none: memory only):
//   {"time":12.5,"service":"metrics","result":"sent","payload":{"name":"GameData","parameters":"..."}}
// Payloads by service:
//   progression  {"type":"progression","status":"Start","name":"LVL_3"}
//                {"type":"error","severity":"Critical","message":"..."}
//                {"type":"ad_impression","network":"...","format":"...","unit":"...","value":0.002,"currency":"USD"}
//   metrics      {"name":"GameData","parameters":"{\"LVL_3\":\"Start\"}"}  (the parameter text as given)
//   web          {"name":"ad_impression","parameters":[{"name":"value","type":"double","value":0.0025}, ...]}
// Results: "sent", "offline", "failing" (the service's condition at the time; a failed send is
// also logged as a warning and the game goes on), "collection disabled" (web analytics only).
//
// Sending is synchronous and returns nothing to the game. The answers that are asynchronous (the
// progression service's start-up, the web dependency check) arrive on the ServiceScheduler's
// worker; see service_scheduler.h. All methods may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/outside/service_scheduler.h"

namespace platform {

struct AnalyticsRecord {
  double time = 0.0;    // service clock
  std::string service;  // "progression", "metrics", "web"
  std::string payload;  // JSON object text, shapes above
  std::string result;   // "sent", "offline", "failing", "collection disabled"
};

class AnalyticsRecorder {
 public:
  // `directory` empty: nothing is written to disk. The file is appended to; the directory is
  // made if missing, and a file that cannot be opened is reported as a warning.
  AnalyticsRecorder(ServiceScheduler& clock, const std::filesystem::path& directory);
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  // `payload` is a JSON object text (text that is not JSON is kept as a JSON string).
  void Record(std::string_view service, std::string_view payload, std::string_view result);
  // `payload` is JSON text as the recorder itself writes it (compact, as the services here make
  // theirs): kept as it is, without reading it again.
  void RecordWritten(std::string_view service, std::string_view payload, std::string_view result);

  std::vector<AnalyticsRecord> Records() const;
  // Calls `visit(record)` for each record from index `first` on, in order, without copying them;
  // gives the number of records, the index to read on from next time. The recorder stays locked
  // while `visit` runs, so `visit` records nothing.
  template <class Visit>
  size_t VisitFrom(size_t first, Visit&& visit) const {
    std::lock_guard lock(mutex_);
    for (size_t i = first; i < used_; ++i) visit(records_[i]);
    return used_;
  }
  void Clear();  // memory only; the file keeps its lines
  // The file written to, or empty.
  std::filesystem::path FilePath() const { return path_; }

  static constexpr const char* kFileName = "analytics.jsonl";
  // Room for the events of a whole session from the start, with room in each for a payload as long
  // as the services' writer of payloads has room for, so that recording an event takes no memory.
  static constexpr size_t kRoomForRecords = 256;
  static constexpr size_t kRoomForPayload = 1024;

 private:
  ServiceScheduler& clock_;
  std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::ofstream file_;
  // The records made so far are the first `used_`; the others are kept for the next ones, with their
  // texts' room.
  std::vector<AnalyticsRecord> records_;
  size_t used_ = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };
const char* ProgressionStatusName(ProgressionStatus status);  // "Start", "Complete", "Fail"
const char* ErrorSeverityName(ErrorSeverity severity);        // "Debug" ... "Critical"

class ProgressionAnalytics {
 public:
  ProgressionAnalytics(ServiceScheduler& scheduler, AnalyticsRecorder& recorder);
  ~ProgressionAnalytics();
  ProgressionAnalytics(const ProgressionAnalytics&) = delete;
  ProgressionAnalytics& operator=(const ProgressionAnalytics&) = delete;

  // Starts the service; after the start latency, if it is online, it is initialised and its
  // remote values are ready. Not online: a warning, and it may be started again. Events are
  // accepted before and after (the service queues them), and go out under the current condition.
  void Initialize();
  bool IsInitialized() const;

  void ProgressionEvent(ProgressionStatus status, std::string_view name);
  void ErrorEvent(ErrorSeverity severity, std::string_view message);
  // Impression-level ad revenue forwarded by the ad layer.
  void AdImpressionEvent(std::string_view network, std::string_view format, std::string_view unitId, double value,
                         std::string_view currency);

  // Remote values: while not ready, every key reads as absent (or the default).
  bool IsRemoteConfigReady() const;
  std::optional<std::string> RemoteValue(std::string_view key) const;
  std::string RemoteValue(std::string_view key, std::string_view defaultValue) const;

  // Set from outside (tests, the sim's command line).
  void SetRemoteValue(std::string_view key, std::string_view value);
  void RemoveRemoteValue(std::string_view key);
  void SetRemoteConfigReady(bool ready);
  void SetCondition(ServiceCondition condition);
  void SetStartLatency(double seconds);

 private:
  void send(std::string_view payload);

  ServiceScheduler& scheduler_;
  AnalyticsRecorder& recorder_;
  mutable std::mutex mutex_;
  ServiceCondition condition_ = ServiceCondition::Online;
  double startLatency_ = 0.5;
  bool starting_ = false;
  bool initialized_ = false;
  bool remoteReady_ = false;
  std::map<std::string, std::string, std::less<>> remoteValues_;
};

class EventMetricsAnalytics {
 public:
  explicit EventMetricsAnalytics(AnalyticsRecorder& recorder);

  // `parameters` is kept as the text it is, valid JSON or not.
  void ReportEvent(std::string_view name, std::string_view parameters);
  void SetCondition(ServiceCondition condition);

 private:
  AnalyticsRecorder& recorder_;
  mutable std::mutex mutex_;
  ServiceCondition condition_ = ServiceCondition::Online;
};

// A web analytics parameter: text, 32-bit int, 64-bit long or double.
using WebParameterValue = std::variant<std::string, std::int32_t, std::int64_t, double>;
struct WebParameter {
  std::string name;
  WebParameterValue value;
};
const char* WebParameterTypeName(const WebParameterValue& value);  // "string", "int", "long", "double"

enum class DependencyStatus { Available, Unavailable };

class WebAnalytics {
 public:
  WebAnalytics(ServiceScheduler& scheduler, AnalyticsRecorder& recorder);
  ~WebAnalytics();
  WebAnalytics(const WebAnalytics&) = delete;
  WebAnalytics& operator=(const WebAnalytics&) = delete;

  // Answers on the scheduler's worker after the check latency with the dependency status set
  // from outside (Available by default).
  void CheckDependencies(std::function<void(DependencyStatus)> done);
  // Off until the game switches it on; events logged while it is off are recorded as
  // "collection disabled" and go nowhere.
  void SetCollectionEnabled(bool enabled);
  bool CollectionEnabled() const;
  void LogEvent(std::string_view name, const std::vector<WebParameter>& parameters);

  void SetDependencyStatus(DependencyStatus status);
  void SetCheckLatency(double seconds);
  void SetCondition(ServiceCondition condition);

 private:
  ServiceScheduler& scheduler_;
  AnalyticsRecorder& recorder_;
  mutable std::mutex mutex_;
  ServiceCondition condition_ = ServiceCondition::Online;
  DependencyStatus dependencyStatus_ = DependencyStatus::Available;
  double checkLatency_ = 0.2;
  bool collectionEnabled_ = false;
  // The checks waiting for their answer, by number, with room for a few made with the service, so
  // that asking takes no memory.
  struct PendingCheck {
    std::uint64_t number;
    std::function<void(DependencyStatus)> done;
  };
  static constexpr std::size_t kRoomForChecks = 4;
  std::vector<PendingCheck> checks_;
  std::uint64_t nextCheck_ = 0;
};

}  // namespace platform
