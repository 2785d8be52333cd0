/*
 * Exercises the analytics recorder together with the progression, metrics and web services that
 * report through it. A report travels from a service to the shared recorder, which keeps it in
 * memory and, given a directory, adds a line to a JSON file; the tests read both back and compare
 * them. Time is the scheduler's: Advance moves it, and with it the stamps on records and the
 * moment when delayed starts and dependency checks finish. The log is state shared by the whole
 * process, so the fixture clears it before a test counts warnings. Web events need collection
 * switched on first, or they are recorded as not collected.
 */
#include "platform/outside/analytics_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// The process id keeps test programs running side by side apart, and the counter keeps tests
// within one program apart. Whatever an earlier process with the same id left behind is removed.
// The directory itself is not created, so code given this path has to make it.
std::filesystem::path freshDirectory() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("aisle-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path);
  return path;
}

// A file that cannot be opened gives an empty list, the same as an empty file, so callers compare
// the number of lines before they index into them.
std::vector<std::string> readLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts warnings by substring. Empty text is found in any string, so passing it counts all
// warnings whatever they say.
int warningsMentioning(const std::string& text) {
  int count = 0;
  for (const LogEntry& entry : Log::Entries()) {
    if (entry.level == LogLevel::Warning && entry.text.find(text) != std::string::npos) ++count;
  }
  return count;
}

// Members are built in the order they are declared, which matters here: directory is derived from
// base, and the services take the scheduler and recorder declared above them. Destruction runs in
// reverse, so the services go before what they refer to.
class AnalyticsServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoOff();
    // gtest builds the fixture before it calls SetUp, so this also drops anything the constructors
    // logged.
    Log::Clear();
  }
  void TearDown() override { std::filesystem::remove_all(base); }

  std::filesystem::path base = freshDirectory();
  // Neither base nor save exists at this point, so the recorder has to create two levels.
  std::filesystem::path directory = base / "save";
  ServiceScheduler scheduler;
  AnalyticsRecorder recorder{scheduler, directory};
  ProgressionAnalytics progression{scheduler, recorder};
  EventMetricsAnalytics metrics{recorder};
  WebAnalytics web{scheduler, recorder};
};

TEST_F(AnalyticsServicesTest, EveryEventIsKeptInMemoryAndWrittenAsOneJsonObjectPerLine) {
  ASSERT_EQ(recorder.FilePath(), directory / "analytics.jsonl");  // the save directory is made
  web.SetCollectionEnabled(true);

  scheduler.Advance(1.5);
  progression.ProgressionEvent(ProgressionStatus::Start, "LVL_3");
  progression.ErrorEvent(ErrorSeverity::Critical, "Dispatcher ActionWrapper: \"quoted\"");
  // The parameters are handed over as text and stay text: even when they are valid JSON, as here,
  // the payload holds them as a string and not as a nested object.
  metrics.ReportEvent("GameData", R"({"LVL_3":"Start"})");
  metrics.ReportEvent("Extras", R"({"Upgrade":{"Speed "x2"":"Coins"}})");  // not JSON: kept as text
  scheduler.Advance(1.0);
  // The C++ type of a value picks its type tag in the payload: std::int32_t becomes "int" and
  // std::int64_t becomes "long". 5000000000 does not fit in 32 bits, so a narrowing on the way
  // would show.
  web.LogEvent("ad_impression", {{"ad_platform", std::string("Admob")},
                                 {"value", 0.0025},
                                 {"count", std::int32_t{3}},
                                 {"micros", std::int64_t{5000000000}}});

  std::vector<AnalyticsRecord> records = recorder.Records();
  std::vector<std::string> lines = readLines(recorder.FilePath());
  ASSERT_EQ(records.size(), 5u);
  // The loop below uses one index for both lists, so their sizes must agree before it runs.
  ASSERT_EQ(lines.size(), records.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Json line = Json::parse(lines[i]);  // throws on a line that is not JSON
    ASSERT_TRUE(line.is_object());
    EXPECT_DOUBLE_EQ(line["time"].get<double>(), records[i].time);
    EXPECT_EQ(line["service"], records[i].service);
    EXPECT_EQ(line["result"], "sent");
    // The payload sits in the line as a JSON object, not as a quoted string, so it is compared
    // with the parsed text of the record.
    EXPECT_EQ(line["payload"], Json::parse(records[i].payload));
  }

  EXPECT_DOUBLE_EQ(records[0].time, 1.5);
  EXPECT_EQ(records[0].service, "progression");
  // Both sides are parsed, so key order and spacing do not matter in this test; the byte-for-byte
  // comparisons are made in the tests that follow.
  EXPECT_EQ(Json::parse(records[0].payload), Json::parse(R"({"type":"progression","status":"Start","name":"LVL_3"})"));
  EXPECT_EQ(Json::parse(records[1].payload)["severity"], "Critical");
  EXPECT_EQ(Json::parse(records[1].payload)["message"], "Dispatcher ActionWrapper: \"quoted\"");

  EXPECT_EQ(records[2].service, "metrics");
  EXPECT_EQ(Json::parse(records[2].payload), (Json{{"name", "GameData"}, {"parameters", R"({"LVL_3":"Start"})"}}));
  EXPECT_EQ(Json::parse(records[3].payload)["parameters"], R"({"Upgrade":{"Speed "x2"":"Coins"}})");

  // 1.5 from the first Advance plus 1.0 from the second.
  EXPECT_DOUBLE_EQ(records[4].time, 2.5);
  EXPECT_EQ(records[4].service, "web");
  // JSON arrays compare in order, so this also requires the parameters to keep the order in which
  // they were passed.
  Json expectedWeb = Json::parse(R"({"name":"ad_impression","parameters":[
      {"name":"ad_platform","type":"string","value":"Admob"},
      {"name":"value","type":"double","value":0.0025},
      {"name":"count","type":"int","value":3},
      {"name":"micros","type":"long","value":5000000000}]})");
  EXPECT_EQ(Json::parse(records[4].payload), expectedWeb);
}

// The services write their payloads themselves; each record and file line must be what recording
// the same payload text from outside gives, byte for byte, whatever the texts and numbers hold.
TEST_F(AnalyticsServicesTest, TheServicesOwnEventsAreKeptAsTheSamePayloadTextRecordedFromOutside) {
  web.SetCollectionEnabled(true);
  // Mixes what JSON must escape (quote, backslash, control characters) with a valid two-byte
  // character and a byte that cannot occur in UTF-8.
  const std::string awkward = std::string("quote \" backslash \\ control \x01 tab \t accent \xc3\xa9 broken \xff end");
  scheduler.Advance(0.1);
  progression.ProgressionEvent(ProgressionStatus::Fail, awkward);
  progression.ErrorEvent(ErrorSeverity::Warning, awkward);
  progression.AdImpressionEvent("net", "format", awkward, 0.1, "USD");
  // Number edge cases: a negative zero whose sign could get lost, a value with a very large
  // exponent, and NaN, for which JSON has no number.
  progression.AdImpressionEvent("net", "format", "unit", -0.0, "USD");
  progression.AdImpressionEvent("net", "format", "unit", 1e300, "USD");
  progression.AdImpressionEvent("net", "format", "unit", std::nan(""), "USD");
  metrics.ReportEvent(awkward, awkward);
  web.LogEvent(awkward, {{awkward, awkward},
                         {"small", 1e-7},
                         {"third", 1.0 / 3.0},
                         {"least", std::numeric_limits<std::int32_t>::min()},
                         {"most", std::numeric_limits<std::int64_t>::max()}});
  // Goes last so that one record carries a result other than "sent"; the earlier eight are
  // reported while online.
  progression.SetCondition(ServiceCondition::Offline);
  progression.ProgressionEvent(ProgressionStatus::Start, awkward);

  std::filesystem::path otherDirectory = base / "other";
  // Shares the scheduler with the first recorder. Time has stood at 0.1 since before the first
  // event, so the copies get the same stamps; an Advance in between would make the file lines
  // differ.
  AnalyticsRecorder other{scheduler, otherDirectory};
  const std::vector<AnalyticsRecord> records = recorder.Records();
  ASSERT_EQ(records.size(), 9u);
  for (const AnalyticsRecord& record : records) other.Record(record.service, record.payload, record.result);
  const std::vector<AnalyticsRecord> again = other.Records();
  ASSERT_EQ(again.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i].payload);
    EXPECT_EQ(again[i].payload, records[i].payload);
    EXPECT_EQ(again[i].result, records[i].result);
  }
  EXPECT_EQ(records.back().result, "offline");
  // Compares whole lines, so time, service, result and order must match as well as the payload.
  EXPECT_EQ(readLines(other.FilePath()), readLines(recorder.FilePath()));
}

// Texts at the edges of UTF-8 and of escaping, each written by every service exactly as a JSON
// library writes the same values (bad bytes replaced, good ones kept).
TEST_F(AnalyticsServicesTest, PayloadTextsAtTheEdgesOfUtf8AreWrittenAsAJsonLibraryWritesThem) {
  using Ordered = nlohmann::ordered_json;
  // An indent of -1 gives compact output on one line, and false leaves non-ASCII characters as
  // UTF-8 instead of escaping them. The replace handler puts U+FFFD where bytes are invalid; the
  // default handler would throw. ordered_json keeps keys in insertion order, which a comparison of
  // bytes needs.
  auto dump = [](const Ordered& json) { return json.dump(-1, ' ', false, Ordered::error_handler_t::replace); };
  std::string controls;
  // Collects the 31 control characters from 1 to 0x1f; zero is left out.
  for (char c = 1; c < 0x20; ++c) controls += c;
  // Some literals are split, as in "\x80" "b", because a hex escape takes in as many hex digits as
  // follow it. Since b is a hex digit, "\x80b" would be read as one escape too large for a char.
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"empty", ""},
      {"controls and DEL", controls + "\x7f"},
      {"two, three and four bytes", "\xc2\xa2 \xe2\x82\xac \xf0\x9f\x92\x8d \xf4\x8f\xbf\xbf"},
      {"overlong", "a\xc0\x80" "b"},
      {"overlong of three", "a\xe0\x80\x80" "b"},
      {"surrogate", "a\xed\xa0\x80" "b"},
      {"past the last code point", "a\xf4\x90\x80\x80" "b"},
      {"cut short", "a\xe2\x82"},
      {"lone continuation", "\x80" "a"},
      {"slashes and quotes", "/\\\"'"},
  };
  web.SetCollectionEnabled(true);
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    // Starts each text with an empty recorder, so records 0, 1 and 2 below are the metrics, web
    // and progression events for this text.
    recorder.Clear();
    metrics.ReportEvent(text, text);
    web.LogEvent(text, {{text, text}, {"n", 1.5}});
    progression.ErrorEvent(ErrorSeverity::Info, text);
    const std::vector<AnalyticsRecord> records = recorder.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].payload, dump(Ordered{{"name", text}, {"parameters", text}}));
    // Fields are added in the order the service writes them: name, type, value. Another order
    // would give a different dump and fail the comparison.
    Ordered parameter;
    parameter["name"] = text;
    parameter["type"] = "string";
    parameter["value"] = text;
    Ordered number;
    number["name"] = "n";
    number["type"] = "double";
    number["value"] = 1.5;
    Ordered event;
    event["name"] = text;
    event["parameters"] = Ordered::array({parameter, number});
    EXPECT_EQ(records[1].payload, dump(event));
    Ordered error;
    error["type"] = "error";
    error["severity"] = "Info";
    error["message"] = text;
    EXPECT_EQ(records[2].payload, dump(error));
  }
}

TEST_F(AnalyticsServicesTest, VisitFromReadsTheRecordsFromAnIndexOnAndGivesTheNextIndex) {
  // Puts the index returned by VisitFrom into next and returns the names it visited. first is
  // taken by value, so a caller may pass the same variable for both arguments.
  auto namesFrom = [&](size_t first, size_t& next) {
    std::vector<std::string> names;
    next = recorder.VisitFrom(first, [&](const AnalyticsRecord& record) {
      names.push_back(Json::parse(record.payload)["name"].get<std::string>());
    });
    return names;
  };
  // Starts at a value no call here returns, so the check for 0 proves that next is set even when
  // there is nothing to visit.
  size_t next = 99;
  EXPECT_TRUE(namesFrom(0, next).empty());
  EXPECT_EQ(next, 0u);

  metrics.ReportEvent("A", "{}");
  metrics.ReportEvent("B", "{}");
  EXPECT_EQ(namesFrom(0, next), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(next, 2u);
  metrics.ReportEvent("C", "{}");
  // The first argument is copied as 2 before the call overwrites next with 3, so one variable can
  // serve as a running position.
  EXPECT_EQ(namesFrom(next, next), (std::vector<std::string>{"C"}));  // only what is new
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(namesFrom(1, next), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(namesFrom(3, next).empty());
  EXPECT_TRUE(namesFrom(7, next).empty());  // past the end: nothing, and the count
  EXPECT_EQ(next, 3u);
}

TEST_F(AnalyticsServicesTest, FailedSendsAreRecordedWithTheirReasonAndWarnedAbout) {
  web.SetCollectionEnabled(true);
  for (ServiceCondition condition : {ServiceCondition::Online, ServiceCondition::Offline, ServiceCondition::Failing}) {
    Log::Clear();
    // Records and log are emptied for each condition, so the counts of three below belong to this
    // round alone.
    recorder.Clear();
    progression.SetCondition(condition);
    metrics.SetCondition(condition);
    web.SetCondition(condition);
    progression.ProgressionEvent(ProgressionStatus::Fail, "LVL_9");
    metrics.ReportEvent("GameData", R"({"LVL_9":"Fail"})");
    web.LogEvent("ad_impression", {{"value", 0.5}});

    // A successful send is recorded as "sent", while a failed one carries the name of the
    // condition that stopped it.
    std::string expected = condition == ServiceCondition::Online ? "sent" : ServiceConditionName(condition);
    std::vector<AnalyticsRecord> records = recorder.Records();
    ASSERT_EQ(records.size(), 3u);
    for (const AnalyticsRecord& record : records) EXPECT_EQ(record.result, expected) << record.service;
    int warnings = warningsMentioning("not sent");
    EXPECT_EQ(warnings, condition == ServiceCondition::Online ? 0 : 3) << ServiceConditionName(condition);
  }
  // Clear empties the memory but leaves the file alone: three services times three conditions
  // makes nine lines.
  EXPECT_EQ(readLines(recorder.FilePath()).size(), 9u);
}

// Collection is off until it is switched on. An event reported before that still gets a record,
// marked "collection disabled", which is why two records are expected.
TEST_F(AnalyticsServicesTest, WebEventsWhileCollectionIsOffGoNowhereQuietly) {
  EXPECT_FALSE(web.CollectionEnabled());
  web.LogEvent("ad_impression", {{"value", 0.1}});
  web.SetCollectionEnabled(true);
  web.LogEvent("ad_impression", {{"value", 0.2}});
  std::vector<AnalyticsRecord> records = recorder.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].result, "collection disabled");
  EXPECT_EQ(records[1].result, "sent");
  EXPECT_EQ(warningsMentioning(""), 0);
}

TEST_F(AnalyticsServicesTest, DependencyCheckAnswersOnTheWorkerAfterItsLatency) {
  web.SetCheckLatency(0.3);
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Unavailable}) {
    web.SetDependencyStatus(status);
    // The callback runs on another thread and writes to these locals by reference, so the mutex
    // guards them and the callback must have run before the loop body ends. The two Advance calls,
    // 0.2 + 0.1, cover the latency of 0.3.
    std::mutex mutex;
    std::optional<DependencyStatus> answer;
    std::thread::id answeredOn;
    web.CheckDependencies([&](DependencyStatus s) {
      std::lock_guard lock(mutex);
      answer = s;
      answeredOn = std::this_thread::get_id();
    });
    scheduler.Advance(0.2);
    {
      // The lock is confined to this block because the callback takes the same mutex; holding it
      // across the next Advance would keep the answer from being stored.
      std::lock_guard lock(mutex);
      EXPECT_FALSE(answer.has_value());
    }
    scheduler.Advance(0.1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(answer, status);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
  }
}

// Checks waiting at once each get their own answer, in the order their latencies end.
TEST_F(AnalyticsServicesTest, DependencyChecksWaitingAtOnceEachAnswerTheirOwnCaller) {
  std::mutex mutex;
  std::vector<std::string> answered;
  // name is captured by copy because the parameter is gone by the time the callback runs; the list
  // and the mutex outlive the call and are captured by reference.
  auto check = [&](std::string name) {
    web.CheckDependencies([&, name](DependencyStatus) {
      std::lock_guard lock(mutex);
      answered.push_back(name);
    });
  };
  // The latency in force when a check is asked for stays with that check. "slow" is due at 0.5 and
  // the two quick ones at 0.1, so Advance(0.2) answers just the quick pair, in the order asked.
  // "slow" follows at 0.5, and "after", asked at 0.5, at 0.6.
  web.SetCheckLatency(0.5);
  check("slow");
  web.SetCheckLatency(0.1);
  check("quick");
  check("quick again");
  scheduler.Advance(0.2);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(answered, (std::vector<std::string>{"quick", "quick again"}));
  }
  scheduler.Advance(0.3);
  web.SetCheckLatency(0.1);
  check("after");
  scheduler.Advance(0.1);
  std::lock_guard lock(mutex);
  EXPECT_EQ(answered, (std::vector<std::string>{"quick", "quick again", "slow", "after"}));
}

TEST_F(AnalyticsServicesTest, RemoteValuesAreReadyOnceTheProgressionServiceHasStarted) {
  // A value set before the start is held back until the service is ready; until then a lookup
  // gives the caller's default, or nullopt if there is none.
  progression.SetRemoteValue("LevelOrder", "0213");
  EXPECT_FALSE(progression.IsRemoteConfigReady());
  EXPECT_EQ(progression.RemoteValue("LevelOrder"), std::nullopt);
  EXPECT_EQ(progression.RemoteValue("LevelOrder", "stored"), "stored");

  progression.SetStartLatency(0.5);
  progression.Initialize();
  // 0.4 falls short of the start latency of 0.5; the further 0.1 completes it.
  scheduler.Advance(0.4);
  EXPECT_FALSE(progression.IsRemoteConfigReady());
  EXPECT_FALSE(progression.IsInitialized());
  scheduler.Advance(0.1);
  EXPECT_TRUE(progression.IsInitialized());
  EXPECT_TRUE(progression.IsRemoteConfigReady());
  EXPECT_EQ(progression.RemoteValue("LevelOrder"), "0213");
  EXPECT_EQ(progression.RemoteValue("LevelOrder", "stored"), "0213");
  EXPECT_EQ(progression.RemoteValue("Missing"), std::nullopt);
  EXPECT_EQ(progression.RemoteValue("Missing", ""), "");

  progression.SetRemoteConfigReady(false);  // set from outside: back to the defaults
  EXPECT_EQ(progression.RemoteValue("LevelOrder", "stored"), "stored");
}

TEST_F(AnalyticsServicesTest, ProgressionStartOfflineWarnsAndMayBeRetried) {
  progression.SetRemoteValue("LevelOrder", "10");
  progression.SetCondition(ServiceCondition::Offline);
  progression.Initialize();
  // This test leaves the start latency at its default, so it relies on one second being enough for
  // a start to finish.
  scheduler.Advance(1.0);
  EXPECT_FALSE(progression.IsInitialized());
  EXPECT_FALSE(progression.IsRemoteConfigReady());
  EXPECT_EQ(warningsMentioning("Progression analytics"), 1);

  // The failed start leaves the object usable: once online, a second Initialize succeeds, and the
  // remote value set before the failure is still there.
  progression.SetCondition(ServiceCondition::Online);
  progression.Initialize();
  scheduler.Advance(1.0);
  EXPECT_TRUE(progression.IsInitialized());
  EXPECT_EQ(progression.RemoteValue("LevelOrder", ""), "10");
}

TEST(AnalyticsRecorder, WithoutADirectoryKeepsEventsInMemoryOnly) {
  ServiceScheduler scheduler;
  AnalyticsRecorder recorder(scheduler, {});
  EventMetricsAnalytics metrics(recorder);
  metrics.ReportEvent("Extras", R"({"RAM":"> 4"})");
  EXPECT_TRUE(recorder.FilePath().empty());
  EXPECT_EQ(recorder.Records().size(), 1u);
}

// Past the room made at the start, with payloads longer than a record's room, and after a Clear,
// the records are exactly the events recorded since.
TEST(AnalyticsRecorder, KeepsEveryEventPastItsRoomAndForgetsThemOnClear) {
  ServiceScheduler scheduler;
  AnalyticsRecorder recorder(scheduler, {});
  // The text grows with i, for example {"n":3,"pad":"xxx"} for 3, so records differ in both
  // content and length.
  auto payload = [](size_t i) { return "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(i, 'x') + "\"}"; };
  // The sum takes the loop past both limits: there are more records than kRoomForRecords, and the
  // last pads are longer than kRoomForPayload.
  const size_t count = AnalyticsRecorder::kRoomForRecords + AnalyticsRecorder::kRoomForPayload + 10;
  for (size_t i = 0; i < count; ++i) recorder.RecordWritten("metrics", payload(i), i % 2 ? "sent" : "collection disabled");
  std::vector<AnalyticsRecord> records = recorder.Records();
  ASSERT_EQ(records.size(), count);
  // Samples the records to keep the test short. The step is odd, so the samples 0, 37, 74 and so
  // on alternate between even and odd, and both results are checked.
  for (size_t i = 0; i < count; i += 37) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].payload, payload(i));
    EXPECT_EQ(records[i].result, i % 2 ? "sent" : "collection disabled");
  }

  recorder.Clear();
  EXPECT_TRUE(recorder.Records().empty());
  recorder.RecordWritten("web", "{}", "offline");
  records = recorder.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].service, "web");
  EXPECT_EQ(records[0].payload, "{}");
  EXPECT_EQ(records[0].result, "offline");
  // Indices start again at 0 after a Clear, so the position after one new record is 1.
  EXPECT_EQ(recorder.VisitFrom(0, [](const AnalyticsRecord&) {}), 1u);
}

TEST(AnalyticsRecorder, LaterRunsAppendToTheSameFile) {
  std::filesystem::path directory = freshDirectory();
  ServiceScheduler scheduler;
  for (int run = 0; run < 2; ++run) {
    // The recorder is destroyed at the end of each pass, so the second one meets a file that
    // already holds a line and has to add to it rather than start it afresh.
    AnalyticsRecorder recorder(scheduler, directory);
    EventMetricsAnalytics(recorder).ReportEvent("Extras", "{\"Run\":\"" + std::to_string(run) + "\"}");
  }
  std::vector<std::string> lines = readLines(directory / AnalyticsRecorder::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Json::parse(lines[1])["payload"]["parameters"], R"({"Run":"1"})");
  // This test does not use the fixture, so it removes its own directory.
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace platform
