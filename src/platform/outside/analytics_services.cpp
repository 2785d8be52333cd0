/*
 * Builds one compact JSON payload for each analytics event, works out what became of the send, and
 * hands both to the shared recorder, which keeps them in memory and as a line in a file. The
 * payload is written into a text buffer kept for each thread, so it has to be recorded before the
 * same thread starts another. Each service copies its condition under its own mutex and lets go of
 * it before logging or recording, so the recorder's lock is not taken inside a service's. Start-up
 * and dependency checks are posted to the scheduler under the service's address, and the
 * destructors cancel them by that address.
 */
#include "platform/outside/analytics_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/maths/json_string.h"
#include "platform/maths/utf8.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// With the `replace` handler, bad UTF-8 turns into the replacement character; the default handler
// would throw from here.
std::string dumpJson(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// An event's payload written piece by piece into text kept from event to event, exactly as
// dumpJson writes the same values: compact, strings escaped with their UTF-8 kept as it is.
class PayloadText {
 public:
  // Appends in call order and checks no structure: the caller supplies braces, commas and keys
  // through raw(), and values through string() and number().
  PayloadText() { text_.reserve(1024); }

  PayloadText& clear() {
    text_.clear();
    return *this;
  }
  PayloadText& raw(std::string_view json) {
    text_ += json;
    return *this;
  }
  // Writes the value with its quotes, so callers add none of their own. AppendJsonQuoted is given
  // valid UTF-8 only; other text takes the slower way through dumpJson.
  PayloadText& string(std::string_view value) {
    if (!IsUtf8(value)) {
      text_ += dumpJson(Json(std::string(value)));  // its bad bytes replaced as dumpJson does
      return *this;
    }
    AppendJsonQuoted(text_, value);
    return *this;
  }
  PayloadText& number(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. to_chars adds no terminator, hence the append up to `written.ptr`.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, written.ptr);
    return *this;
  }
  PayloadText& number(double value) {
    // JSON has no NaN or infinity. The library writes null for them too, and its to_chars takes
    // finite values only.
    if (!std::isfinite(value)) return raw("null");
    char digits[64];
    // The library's own conversion keeps a whole number recognisable as a double: 3.0 is written
    // "3.0", not "3".
    text_.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value));
    return *this;
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The payload text of the calling thread (services are called from the main thread and from the
// worker).
PayloadText& payloadText() {
  // The buffer is cleared but keeps its capacity. A second call on the same thread empties the
  // text that an earlier reference still points to, so finish one payload before asking for the
  // next.
  thread_local PayloadText text;
  return text.clear();
}

// What became of a send under the service's condition; a failed send is logged as a warning.
const char* sendResult(ServiceCondition condition, std::string_view service, std::string_view payload) {
  // Online is the one condition that gives "sent"; for the others the condition's name is itself
  // the result that gets recorded.
  if (condition == ServiceCondition::Online) return "sent";
  const char* result = ServiceConditionName(condition);
  Log::Warning("Analytics (" + std::string(service) + ") not sent, service " + result + ": " + std::string(payload));
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AnalyticsRecorder

AnalyticsRecorder::AnalyticsRecorder(ServiceScheduler& clock, const std::filesystem::path& directory)
    : clock_(clock) {
  // The slots are made up front while `used_` stays 0, so these blank records do not show as
  // events. RecordWritten then assigns into their reserved strings.
  records_.resize(kRoomForRecords);
  for (AnalyticsRecord& record : records_) {
    record.payload.reserve(kRoomForPayload);
    record.result.reserve(32);
  }
  if (directory.empty()) return;
  // The error code keeps a failure from throwing. It is not looked at here, because a directory
  // that could not be made shows up as a failed open below.
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  std::filesystem::path path = directory / kFileName;
  file_.open(path, std::ios::out | std::ios::app);
  if (!file_) {
    Log::Warning("Analytics: cannot open " + path.string() + ", events are kept in memory only");
    return;
  }
  // Set only once the file is open, so an empty FilePath() means that nothing is being written to
  // disk.
  path_ = std::move(path);
}

void AnalyticsRecorder::Record(std::string_view service, std::string_view payload, std::string_view result) {
  // Parses without exceptions; bad text comes back as discarded. `{ "a": 1 }` is stored as
  // `{"a":1}` with its keys in their order, while plain `hello` is stored as the JSON string
  // `"hello"`, so the file's line stays valid JSON either way.
  Json parsed = Json::parse(payload, nullptr, false);
  if (parsed.is_discarded()) parsed = std::string(payload);
  RecordWritten(service, dumpJson(parsed), result);
}

void AnalyticsRecorder::RecordWritten(std::string_view service, std::string_view payload, std::string_view result) {
  // One lock covers the clock reading, the slot and the file line, so the file has its lines in
  // the same order as the records.
  std::lock_guard lock(mutex_);
  if (used_ == records_.size()) records_.emplace_back();  // more events than there was room for
  // The slot may hold an event from before Clear(), so every field is overwritten. Assigning
  // reuses the strings' capacity.
  AnalyticsRecord& record = records_[used_++];
  record.time = clock_.Now();
  record.service = service;
  record.payload = payload;
  record.result = result;
  if (file_.is_open()) {
    // The line's object, {"time", "service", "result", "payload"} in that order, written piece by
    // piece: the payload's text is already as it would be written.
    file_ << "{\"time\":" << dumpJson(record.time) << ",\"service\":" << dumpJson(record.service)
          << ",\"result\":" << dumpJson(record.result) << ",\"payload\":" << record.payload << "}\n";
    // Flushed for each event, so lines already written are not left in the stream's buffer if the
    // program dies.
    file_.flush();
  }
}

std::vector<AnalyticsRecord> AnalyticsRecorder::Records() const {
  std::lock_guard lock(mutex_);
  // Copies the first `used_` records only; the slots behind them are blank or left over from
  // before a Clear().
  return std::vector<AnalyticsRecord>(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(used_));
}

void AnalyticsRecorder::Clear() {
  std::lock_guard lock(mutex_);
  // Only the count goes back to 0. The old records stay as slots with their strings' capacity, and
  // an index kept for VisitFrom must start again from 0.
  used_ = 0;
}

// ---------------------------------------------------------------------------------------------
// ProgressionAnalytics

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "Start";
}

const char* ErrorSeverityName(ErrorSeverity severity) {
  switch (severity) {
    case ErrorSeverity::Debug: return "Debug";
    case ErrorSeverity::Info: return "Info";
    case ErrorSeverity::Warning: return "Warning";
    case ErrorSeverity::Error: return "Error";
    case ErrorSeverity::Critical: return "Critical";
  }
  return "Error";
}

ProgressionAnalytics::ProgressionAnalytics(ServiceScheduler& scheduler, AnalyticsRecorder& recorder)
    : scheduler_(scheduler), recorder_(recorder) {}

// The posted start task captures `this`, so it is cancelled before the members it uses are
// destroyed.
ProgressionAnalytics::~ProgressionAnalytics() { scheduler_.Cancel(this); }

void ProgressionAnalytics::Initialize() {
  std::lock_guard lock(mutex_);
  // `starting_` stops a second call from posting another start while one is waiting. The task
  // clears it whatever the outcome, so a failed start can be tried again, while a successful one
  // makes later calls do nothing.
  if (starting_ || initialized_) return;
  starting_ = true;
  // The task locks the same mutex that is held here, so it relies on Post deferring it and not
  // running it within this call.
  scheduler_.Post(this, startLatency_, [this] {
    std::lock_guard startLock(mutex_);
    starting_ = false;
    // The condition is read when the latency has passed, not when Initialize was called: a service
    // that goes offline in between fails to start.
    if (condition_ != ServiceCondition::Online) {
      Log::Warning(std::string("Progression analytics: start failed, service ") + ServiceConditionName(condition_));
      return;
    }
    initialized_ = true;
    // Also overrides a SetRemoteConfigReady(false) made before the start finished.
    remoteReady_ = true;
  });
}

bool ProgressionAnalytics::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void ProgressionAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  // The pieces must join into one object. Status Start and name LVL_3 give
  // {"type":"progression","status":"Start","name":"LVL_3"}.
  PayloadText& payload = payloadText();
  payload.raw("{\"type\":\"progression\",\"status\":").string(ProgressionStatusName(status));
  payload.raw(",\"name\":").string(name).raw("}");
  send(payload.text());
}

void ProgressionAnalytics::ErrorEvent(ErrorSeverity severity, std::string_view message) {
  PayloadText& payload = payloadText();
  payload.raw("{\"type\":\"error\",\"severity\":").string(ErrorSeverityName(severity));
  payload.raw(",\"message\":").string(message).raw("}");
  send(payload.text());
}

void ProgressionAnalytics::AdImpressionEvent(std::string_view network, std::string_view format,
                                             std::string_view unitId, double value, std::string_view currency) {
  PayloadText& payload = payloadText();
  payload.raw("{\"type\":\"ad_impression\",\"network\":").string(network);
  payload.raw(",\"format\":").string(format);
  payload.raw(",\"unit\":").string(unitId);
  // A value that is not finite is written as null, so the payload stays valid JSON.
  payload.raw(",\"value\":").number(value);
  payload.raw(",\"currency\":").string(currency).raw("}");
  send(payload.text());
}

void ProgressionAnalytics::send(std::string_view payload) {
  // The event is recorded under whatever condition holds now, whether the service has been
  // initialised or not. The view points into the thread's payload text, which nothing here
  // rewrites before RecordWritten has copied it.
  ServiceCondition condition;
  {
    std::lock_guard lock(mutex_);
    condition = condition_;
  }
  recorder_.RecordWritten("progression", payload, sendResult(condition, "progression", payload));
}

bool ProgressionAnalytics::IsRemoteConfigReady() const {
  std::lock_guard lock(mutex_);
  return remoteReady_;
}

std::optional<std::string> ProgressionAnalytics::RemoteValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  // Values set before the service is ready are stored but stay hidden until `remoteReady_` turns
  // true.
  if (!remoteReady_) return std::nullopt;
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto found = remoteValues_.find(key);
  if (found == remoteValues_.end()) return std::nullopt;
  return found->second;
}

std::string ProgressionAnalytics::RemoteValue(std::string_view key, std::string_view defaultValue) const {
  // The default stands in for a value that is absent or not ready. A key set to an empty text
  // gives that empty text, not the default.
  return RemoteValue(key).value_or(std::string(defaultValue));
}

void ProgressionAnalytics::SetRemoteValue(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  // Adds or replaces the value and leaves readiness as it is.
  remoteValues_[std::string(key)] = std::string(value);
}

void ProgressionAnalytics::RemoveRemoteValue(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto found = remoteValues_.find(key);
  if (found != remoteValues_.end()) remoteValues_.erase(found);
}

void ProgressionAnalytics::SetRemoteConfigReady(bool ready) {
  std::lock_guard lock(mutex_);
  // Independent of `initialized_`: values can be made readable without a start, or hidden after
  // one.
  remoteReady_ = ready;
}

void ProgressionAnalytics::SetCondition(ServiceCondition condition) {
  std::lock_guard lock(mutex_);
  condition_ = condition;
}

void ProgressionAnalytics::SetStartLatency(double seconds) {
  std::lock_guard lock(mutex_);
  // Read when Initialize posts its task, so a change does not move a start already under way.
  startLatency_ = seconds;
}

// ---------------------------------------------------------------------------------------------
// EventMetricsAnalytics

EventMetricsAnalytics::EventMetricsAnalytics(AnalyticsRecorder& recorder) : recorder_(recorder) {}

void EventMetricsAnalytics::ReportEvent(std::string_view name, std::string_view parameters) {
  PayloadText& payload = payloadText();
  // `parameters` goes in as a quoted string, not as nested JSON, which is why its own quotes come
  // out escaped.
  payload.raw("{\"name\":").string(name).raw(",\"parameters\":").string(parameters).raw("}");
  const std::string& text = payload.text();
  ServiceCondition condition;
  {
    std::lock_guard lock(mutex_);
    condition = condition_;
  }
  recorder_.RecordWritten("metrics", text, sendResult(condition, "metrics", text));
}

void EventMetricsAnalytics::SetCondition(ServiceCondition condition) {
  std::lock_guard lock(mutex_);
  condition_ = condition;
}

// ---------------------------------------------------------------------------------------------
// WebAnalytics

const char* WebParameterTypeName(const WebParameterValue& value) {
  // The numbers follow the order of the alternatives in WebParameterValue; reordering the variant
  // means reordering these cases.
  switch (value.index()) {
    case 0: return "string";
    case 1: return "int";
    case 2: return "long";
    default: return "double";
  }
}

WebAnalytics::WebAnalytics(ServiceScheduler& scheduler, AnalyticsRecorder& recorder)
    : scheduler_(scheduler), recorder_(recorder) {
  checks_.reserve(kRoomForChecks);
}

// Pending answers are cancelled, so their callbacks are dropped without being called.
WebAnalytics::~WebAnalytics() { scheduler_.Cancel(this); }

void WebAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
  std::lock_guard lock(mutex_);
  // A number identifies the check because positions in `checks_` shift as earlier answers are
  // erased. With checks 0, 1 and 2 waiting, answering 0 moves 1 to the front, yet its task still
  // finds it.
  const std::uint64_t number = nextCheck_++;
  checks_.push_back(PendingCheck{number, std::move(done)});
  // The answer's task carries only the check's number, which fits in the task without memory of its own.
  scheduler_.Post(this, checkLatency_, [this, number] {
    DependencyStatus status;
    std::function<void(DependencyStatus)> answer;
    {
      std::lock_guard checkLock(mutex_);
      // The status given is the one set at the time of the answer, not at the time of the
      // question.
      status = dependencyStatus_;
      // The entry is there to be found: it was added before the task was posted, and only this
      // task removes it.
      auto found = std::find_if(checks_.begin(), checks_.end(),
                                [number](const PendingCheck& check) { return check.number == number; });
      answer = std::move(found->done);
      checks_.erase(found);
    }
    // Called after the lock is released, so the callback may use this service, even to start
    // another check. An empty callback is allowed and skipped.
    if (answer) answer(status);
  });
}

void WebAnalytics::SetCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  collectionEnabled_ = enabled;
}

bool WebAnalytics::CollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

void WebAnalytics::LogEvent(std::string_view name, const std::vector<WebParameter>& parameters) {
  // The payload is built even while collection is off, since the event is recorded in that case
  // too.
  PayloadText& payload = payloadText();
  payload.raw("{\"name\":").string(name).raw(",\"parameters\":[");
  for (size_t i = 0; i < parameters.size(); ++i) {
    const WebParameter& parameter = parameters[i];
    // The comma goes before each parameter but the first; an empty list gives `"parameters":[]`.
    payload.raw(i == 0 ? "{\"name\":" : ",{\"name\":").string(parameter.name);
    payload.raw(",\"type\":").string(WebParameterTypeName(parameter.value)).raw(",\"value\":");
    if (const std::string* text = std::get_if<std::string>(&parameter.value)) {
      payload.string(*text);
    } else if (const double* number = std::get_if<double>(&parameter.value)) {
      payload.number(*number);
    } else if (const std::int32_t* whole = std::get_if<std::int32_t>(&parameter.value)) {
      // Without the cast the call would be ambiguous, as a 32-bit int converts equally well to the
      // 64-bit and the double overload.
      payload.number(static_cast<std::int64_t>(*whole));
    } else {
      // The last alternative left. A new type in WebParameterValue needs its own branch above, or
      // std::get throws here.
      payload.number(std::get<std::int64_t>(parameter.value));
    }
    payload.raw("}");
  }
  payload.raw("]}");
  const std::string& text = payload.text();

  ServiceCondition condition;
  bool enabled;
  {
    // Both values are read under one lock, so the result matches a single moment of the service's
    // state.
    std::lock_guard lock(mutex_);
    condition = condition_;
    enabled = collectionEnabled_;
  }
  // With collection off sendResult is not called, so an offline service logs no warning for an
  // event that was not going to be sent.
  recorder_.RecordWritten("web", text, enabled ? sendResult(condition, "web", text) : "collection disabled");
}

void WebAnalytics::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  // Also decides the answer of checks that are already waiting.
  dependencyStatus_ = status;
}

void WebAnalytics::SetCheckLatency(double seconds) {
  std::lock_guard lock(mutex_);
  // Applies to checks asked from now on; those waiting keep the latency they were posted with.
  checkLatency_ = seconds;
}

void WebAnalytics::SetCondition(ServiceCondition condition) {
  std::lock_guard lock(mutex_);
  condition_ = condition;
}

}  // namespace platform
