/*
 * Works out which login day can be claimed by comparing a running clock with the stored time of
 * the last claim. InitializeDate sets now from the world clock or the device clock, marks the
 * controller initialized, lets onTimeKnown compute the offer and then tells the listeners. After
 * that TickTime moves now forward, and CheckRewards derives lastReward and availableReward from
 * now, debugTime and the stored keys. A claim runs its listeners, writes the keys and calls
 * CheckRewards again, so the new offer follows from what was stored.
 */
#include "game_flow/daily_rewards.h"

#include <cstdlib>

#include "platform/content/json_text.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/outside/web_request.h"
#include "platform/store/store.h"

namespace game {

using namespace platform;

namespace {

// The longest a world-clock request may take before it counts as failed.
constexpr double kWorldClockTimeoutSeconds = 10;

// The one date pattern a world-clock answer is read with.
constexpr std::string_view kMinuteOffsetPattern = "yyyy-MM-dd'T'HH:mmzzz";

KeyValueStore& store() { return Prefs::Current(); }

std::string clockText(const DateTime& t) {
  return Format::Digits(t.Year(), 4) + "/" + Format::Digits(t.Month(), 2) + "/" + Format::Digits(t.Day(), 2) + " " +
         Format::Digits(t.Hour(), 2) + ":" + Format::Digits(t.Minute(), 2) + ":" + Format::Digits(t.Second(), 2);
}

}  // namespace

void Reward::Reflect(FieldVisitor& v) {
  v("unit", unit);
  v("reward", reward);
  v("sprite", sprite);
}

// ---- DailyRewardsCore ---------------------------------------------------------------------------

void DailyRewardsCore::reflectCore(FieldVisitor& v) {
  v("instanceId", instanceId);
  v("isSingleton", isSingleton);
  v("useWorldClockApi", useWorldClockApi);
  v("worldClockUrl", worldClockUrl);
  v("worldClockFMT", worldClockFMT);
  v("maxRetries", maxRetries);
}

void DailyRewardsCore::Awake() {
  if (isSingleton) becomeProgramWideInstance();
}

void DailyRewardsCore::Start() {
  if (isSingleton && !isInstance()) return;  // a duplicate on its way out
  StartSequence("InitializeDate", InitializeDate());
}

// Stopping the running read first keeps two of them from both raising onInitialize. While
// isInitialized is false, TickTime and the pause handler leave the clock alone.
void DailyRewardsCore::Restart() {
  StopSequence("InitializeDate");
  isInitialized = false;
  StartSequence("InitializeDate", InitializeDate());
}

Sequence DailyRewardsCore::InitializeDate() {
  if (useWorldClockApi) {
    co_await readWorldClock();
    if (isErrorConnect) {
      now = DateTime::Now();
      Log::Warning("The world clock could not be reached: the daily reward goes by the device clock (" + clockText(now) +
                   ")");
    } else {
      now = worldClock;
    }
  } else {
    now = DateTime::Now();
  }
  isInitialized = true;
  // The offer is computed before the listeners run, so they can read availableReward at once. The
  // error flag they get is false even after the fall-back to the device clock, because a usable
  // time exists either way.
  onTimeKnown();
  onInitialize.Invoke(false, "");
}

Sequence DailyRewardsCore::readWorldClock() {
  isErrorConnect = false;
  errorMessage.clear();
  int failed = 0;
  // Failed requests and unreadable answers count alike. With maxRetries 3 and a 10 second timeout
  // each, the fall-back can take about 30 seconds; with 0 no request is sent and the device clock
  // is used.
  while (failed < maxRetries) {
    std::shared_ptr<WebRequest> request = WebRequest::Get(worldClockUrl, kWorldClockTimeoutSeconds);
    while (!request->IsDone()) co_await NextFrame();
    if (request->GetResult() != WebRequest::Result::Success) {
      errorMessage = request->Error();
    } else if (readAnswer(request->Text())) {
      Log::Info("World Clock Time: " + clockText(worldClock));
      co_return;
    }
    ++failed;
    Log::Warning("Error Loading World Clock. Retrying connection " + std::to_string(failed));
  }
  Log::Warning("Error Loading World Clock:" + errorMessage);
  isErrorConnect = true;
}

// The answer is a JSON object whose text field "currentDateTime" holds the time to the minute; the
// seconds are the device's own.
bool DailyRewardsCore::readAnswer(const std::string& text) {
  std::string error;
  std::optional<nlohmann::json> answer = JsonText::Parse(text, error);
  if (!answer) {
    errorMessage = "the world clock's answer is not JSON: " + error;
    return false;
  }
  if (!answer->is_object() || !answer->contains("currentDateTime") || !(*answer)["currentDateTime"].is_string()) {
    errorMessage = "the world clock's answer has no text field currentDateTime";
    return false;
  }
  // The pattern is compared, not interpreted: ParseMinuteOffset is given no pattern, so any other
  // worldClockFMT makes each attempt fail and leads to the device clock.
  if (worldClockFMT != kMinuteOffsetPattern) {
    errorMessage = "the world clock's date pattern '" + worldClockFMT + "' is not " + std::string(kMinuteOffsetPattern);
    return false;
  }
  const std::string value = (*answer)["currentDateTime"].get<std::string>();
  std::optional<DateTime> time = Format::ParseMinuteOffset(value);
  if (!time) {
    errorMessage = "the world clock's time '" + value + "' does not read as " + worldClockFMT;
    return false;
  }
  worldClock = time->AddSeconds(DateTime::Now().Second());
  return true;
}

// worldClock is kept equal to now because OnApplicationPause copies it back on return; left
// behind, it would rewind the clock to the last read.
void DailyRewardsCore::TickTime() {
  if (!isInitialized) return;
  now = now.AddSeconds(Time::unscaledDeltaTime());
  if (useWorldClockApi) worldClock = now;
}

void DailyRewardsCore::OnApplicationPause(bool paused) {
  if (paused || !isInitialized) return;
  now = useWorldClockApi ? worldClock : DateTime::Now();
}

std::string DailyRewardsCore::prefsKey(const std::string& key) const {
  return instanceId == 0 ? key : key + "_" + std::to_string(instanceId);
}

// ---- DailyRewards -------------------------------------------------------------------------------

void DailyRewards::Reflect(FieldVisitor& v) {
  reflectCore(v);
  v("rewards", rewards);
  v("keepOpen", keepOpen);
}

void DailyRewards::onTimeKnown() {
  debugTime = TimeSpan::FromHours(store().GetInt(prefsKey("DebugTime"), 0));
  CheckRewards();
}

void DailyRewards::OnApplicationPause(bool paused) {
  DailyRewardsCore::OnApplicationPause(paused);
  if (isInitialized) CheckRewards();
}

void DailyRewards::CheckRewards() {
  lastReward = store().GetInt(prefsKey("LastReward"), 0);
  const std::string lastTime = store().GetString(prefsKey("LastRewardTime"), "");
  if (lastTime.empty()) {
    availableReward = 1;
    return;
  }
  std::optional<DateTime> last = Format::ParseRoundTrip(lastTime);
  if (!last) {
    // A stored time that does not read counts as no claim at all.
    Log::Warning("The stored time of the last daily reward '" + lastTime + "' does not read: day 1 is offered");
    availableReward = 1;
    lastReward = 0;
    return;
  }
  lastRewardTime = *last;
  const TimeSpan elapsed = (now + debugTime) - lastRewardTime;
  // Whole days either way: a clock set back by a day counts as a day gone by.
  const long long days = static_cast<long long>(elapsed.Duration().TotalHours()) / 24;
  // 23 hours divides to 0 days and offers nothing, 47 gives 1 and offers the next reward, 48 gives
  // 2 and restarts at day 1. A restart also zeroes lastReward, so the window no longer shows the
  // old days as claimed.
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1) {
    // After the last configured day the cycle wraps: with 7 rewards, 7 is followed by day 1, and 3
    // by day 4.
    if (lastReward == static_cast<int>(rewards.size())) {
      availableReward = 1;
      lastReward = 0;
    } else {
      availableReward = lastReward + 1;
    }
  } else {
    availableReward = 1;
    lastReward = 0;
  }
}

void DailyRewards::ClaimPrize() { claim(onClaimPrize); }

void DailyRewards::ClaimPrize2X() { claim(onClaimPrize2x); }

void DailyRewards::claim(const Listeners<int>& raised) {
  if (availableReward < 1) {
    Log::Error("Error! The player is trying to claim the same reward twice.");
    return;
  }
  // Listeners run before anything is stored, so during the call the stored keys and
  // availableReward still describe the old state. With no debug offset the CheckRewards below
  // finds 0 days elapsed and sets availableReward to 0, which is what stops a second claim.
  raised.Invoke(availableReward);
  store().SetInt(prefsKey("LastReward"), availableReward);
  store().SetString(prefsKey("LastRewardTime"), Format::RoundTrip(now));
  store().SetInt(prefsKey("DebugTime"), static_cast<int>(debugTime.TotalHours()));
  CheckRewards();
}

// Days count from 1; a day outside the list gives an empty reward with amount 0.
Reward DailyRewards::GetReward(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) return Reward{};
  return rewards[static_cast<size_t>(day - 1)];
}

// A claim 20 hours ago leaves 4 hours, and a debugTime of 3 hours brings that down to 1. Zero or
// less means a full day has passed.
TimeSpan DailyRewards::GetTimeDifference() const {
  return TimeSpan::FromHours(24) - ((now + debugTime) - lastRewardTime);
}

// With LastRewardTime gone, CheckRewards takes its first-claim path: lastReward 0 and day 1 on
// offer.
void DailyRewards::Reset() {
  store().DeleteKey(prefsKey("LastReward"));
  store().DeleteKey(prefsKey("LastRewardTime"));
  store().DeleteKey(prefsKey("DebugTime"));
  debugTime = TimeSpan();
  CheckRewards();
}

AISLE_REGISTER_COMPONENT(DailyRewards)

}  // namespace game
