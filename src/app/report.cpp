/*
 * Follows a run while it is played and writes its JSON report at the end. Observe takes the
 * outcome from new analytics records and tracks which game manager and catalogue level are
 * current, and a callback on scene unloading saves the level's state as text. ReportText then
 * joins that state, live or saved, with the session's store and device calls and the run's logs of
 * sounds, ads, payouts and events. The helpers turn missing game objects into null, false or an
 * empty object, so a report can be made without a level.
 */
#include "app/report.h"

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "endings/kiss_ending.h"
#include "game_flow/fail_screen.h"
#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "pickups/cash_controller.h"
#include "platform/scene/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/outside/outside_services.h"
#include "platform/content/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/payouts.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"
#include "services/ads/ads_manager.h"

namespace app {

using nlohmann::json;
using namespace platform;

namespace {

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// Without a level the nullptr becomes a JSON null.
json levelJson(const std::optional<CatalogueEntry>& level) {
  if (!level) return nullptr;
  return {{"group", level->group}, {"subLevel", level->subLevel}, {"type", level->type}, {"ending", level->ending},
          {"path", level->path}};
}

// A value keeps its stored type: the Int 3 is written as 3 and the String "3" as "3".
json storeJson(const KeyValueStore& store) {
  json values = json::object();
  for (const StoreEntry& e : store.Entries()) {
    switch (e.type) {
      case StoreEntry::Type::Int: values[e.key] = e.i; break;
      case StoreEntry::Type::Float: values[e.key] = e.f; break;
      case StoreEntry::Type::String: values[e.key] = e.s; break;
    }
  }
  return values;
}

json logJson() {
  json entries = json::array();
  for (const LogEntry& e : Log::Entries()) {
    if (e.level == LogLevel::Info) continue;
    entries.push_back({{"time", e.time}, {"level", Log::LevelName(e.level)}, {"text", e.text}});
  }
  return entries;
}

json eventsJson() {
  json events = json::array();
  for (const AnalyticsRecord& record : Services::Analytics().Records()) {
    // With exceptions turned off, a payload that is not JSON parses to a discarded value, and its
    // raw text is reported as a string instead. A valid payload is nested as JSON, not quoted.
    json payload = json::parse(record.payload, nullptr, false);
    if (payload.is_discarded()) payload = record.payload;
    events.push_back({{"time", record.time}, {"service", record.service}, {"payload", payload},
                      {"result", record.result}});
  }
  return events;
}

// `name` picks the device call to list, and `field` is the key its argument gets in the report.
json deviceCalls(const TestDevice& device, const char* name, const char* field) {
  json calls = json::array();
  for (const DeviceCall& call : device.Calls(name)) calls.push_back({{"time", call.time}, {field, call.argument}});
  return calls;
}

// Without a manager the object is empty, whereas a screen the manager does not have is reported as
// false, the same as one that is not active.
json screensJson(const game::GameManager* manager) {
  json screens = json::object();
  if (!manager) return screens;
  auto put = [&](const char* name, const GameObject* screen) {
    screens[name] = screen != nullptr && screen->activeInHierarchy();
  };
  put("MainMenuScreen", manager->MainMenuScreen.get());
  put("GamePlayScreen", manager->GamePlayScreen.get());
  put("LevelCompleteScreen", manager->LevelCompleteScreen.get());
  put("IdleGameScreen", manager->IdleGameScreen.get());
  put("LevelFailScreen", manager->LevelFailScreen ? manager->LevelFailScreen->gameObject() : nullptr);
  put("Upgrading", manager->Upgrading.get());
  put("ChestBox", manager->ChestBox.get());
  return screens;
}

json failTextsJson(const game::GameManager* manager) {
  if (!manager || !manager->LevelFailScreen) return nullptr;
  const game::FailScreen& screen = *manager->LevelFailScreen;
  // A missing label counts as empty text, and one filled label is enough for a result: an empty
  // revive text with the title "A" gives ["", "A"].
  std::string revive = screen.VideoBtnTxt ? screen.VideoBtnTxt->text : "";
  std::string title = screen.TitleTxt ? screen.TitleTxt->text : "";
  if (revive.empty() && title.empty()) return nullptr;  // the level has not failed yet
  return json::array({revive, title});
}

json playerJson(const game::GameManager* manager) {
  if (!manager || !manager->Player) return nullptr;
  const game::PlayerMovement& player = *manager->Player;
  json out = {{"position", vec(player.transform()->position())},
              {"TempStop", player.TempStop},
              {"CanMoveForword", player.CanMoveForword}};
  // null tells a player without a cash controller from one whose total is 0; beautyScore does the
  // same.
  out["cash"] = player._CashController ? json(player._CashController->totalCash) : json(nullptr);
  out["beautyScore"] = player.PlayerRef ? json(player.PlayerRef->BeautyScore) : json(nullptr);
  const game::LevelKind* kind = player.kind();
  // A kind may come without a collection function. The function returns JSON text, which must be
  // valid because this parse throws on anything else.
  out["collection"] = kind && kind->collection ? json::parse(kind->collection(player)) : json(nullptr);
  return out;
}

// What the kiss ending decided, on a level that ends in it; none on other levels.
json kissEndingJson(const game::GameManager* manager) {
  // An ending whose object is switched off counts as no kiss ending.
  if (!manager || !manager->Ending4 || !manager->Ending4->gameObject()->activeSelf()) return nullptr;
  const game::KissEnding& ending = *manager->Ending4;
  auto textOrNull = [](const std::string& text) { return text.empty() ? json(nullptr) : json(text); };
  return {{"state", ending.state()}, {"verdict", textOrNull(ending.verdict())}, {"choice", textOrNull(ending.choice())}};
}

// The first three keys are present even without a manager, so ReportText can read them directly;
// kissEnding is added only when there is one, so it has to be tested for.
json levelStateJson(const game::GameManager* manager) {
  json state = {{"player", playerJson(manager)}, {"screens", screensJson(manager)}, {"failTexts", failTextsJson(manager)}};
  if (json kiss = kissEndingJson(manager); !kiss.is_null()) state["kissEnding"] = kiss;
  return state;
}

json soundsJson() {
  json sounds = json::array();
  for (const PlayedSound& s : SoundRecord::Entries()) {
    sounds.push_back({{"time", s.time}, {"clip", s.clip}, {"volume", s.volume}, {"source", s.source},
                      {"oneShot", s.oneShot}, {"loop", s.loop}});
  }
  return sounds;
}

json adsJson(World& world) {
  json ads = json::array();
  for (const game::AdRequestRecord& r : world.system<game::AdRequestLog>().records) {
    // A negative rewardedAt means no reward time and becomes null, while 0 stays a time.
    ads.push_back({{"time", r.time}, {"format", AdFormatName(r.format)}, {"placement", r.placement},
                   {"verdict", r.verdict}, {"shown", r.shown}, {"reward", r.reward},
                   {"rewardedAt", r.rewardedAt < 0 ? json(nullptr) : json(r.rewardedAt)}});
  }
  return ads;
}

// Every payout of the run (who paid, the basis, its multiplier) and every purchase, each with the
// coin balance right after it.
json payoutsJson() {
  json payouts = json::array();
  for (const game::PayoutEntry& p : game::Payouts::Entries()) {
    payouts.push_back({{"time", p.time}, {"source", p.source}, {"amount", p.amount}, {"multiplier", p.multiplier},
                       {"coins", p.coins}});
  }
  return payouts;
}

json spendingJson() {
  json spending = json::array();
  for (const game::SpendingEntry& s : game::Payouts::Spending()) {
    spending.push_back({{"time", s.time}, {"source", s.source}, {"price", s.price}, {"coins", s.coins}});
  }
  return spending;
}

}  // namespace

// Meant to be called after each frame. The records are read before the manager is compared,
// because a result and a new scene can arrive in the same frame.
void RunRecorder::Observe(GameSession& session) {
  if (listeningTo_ != &session) {
    // A level may end in the frame its scene is replaced (an ending completes it and reloads the
    // scene): its last state is kept as the scene goes, for the report.
    listeningTo_ = &session;
    // Registered once per session. The callback holds `this`, so the recorder must stay alive and
    // in place for as long as the session can unload scenes.
    session.scenes().OnSceneUnloading([this] {
      if (manager_) lastLevelState_ = levelStateJson(manager_.get()).dump();
    });
  }
  // The results reported since the last frame belong to the level observed so far; only the
  // records new since the last look are read.
  bool result = false;
  // VisitFrom returns the position to continue from, so a result is not counted again in a later
  // frame.
  eventsSeen_ = Services::Analytics().VisitFrom(eventsSeen_, [this, &result](const AnalyticsRecord& record) {
    if (record.service != "progression") return;
    json payload = json::parse(record.payload, nullptr, false);
    // The object test also drops a payload that failed to parse, before any key is looked up.
    if (!payload.is_object() || !payload.contains("status")) return;
    const std::string status = payload["status"].get<std::string>();
    if (status == "Start") outcome_ = "running";
    if (status == "Complete") outcome_ = "complete";
    if (status == "Fail") outcome_ = "fail";
    result = result || status == "Complete" || status == "Fail";
  });
  game::GameManager* manager = session.world().FindObjectOfType<game::GameManager>();
  const bool newScene = manager && manager_.get() != manager;
  // manager_ is left unchanged, so the next call finds the new scene again and switches then, if
  // no further result has come. With Complete and a new scene in frame 10, the old level reads
  // "complete" in frame 10 and the new one "running" in frame 11.
  if (newScene && result && level_) return;  // the level ended as its scene was replaced: report it for a frame
  if (newScene) {
    manager_ = manager;
    outcome_ = "running";
    // Otherwise the state of the previous level could be reported for this one.
    lastLevelState_.clear();
    // The game counts both numbers from 0 and the catalogue from 1: LvlIndex 0 with SubLevelNo 2
    // is group 1, sub-level 3.
    level_ = CatalogueEntryOf(manager->LvlIndex + 1, game::GameData::SubLevelNo() + 1, manager->CurrentLevel());
  }
}

std::string RunRecorder::ReportText(GameSession& session) const {
  World& world = session.world();
  const game::GameManager* manager = manager_.get();
  // This json type sorts its keys, so the order of the assignments does not show in the text.
  json out;
  out["scene"] = session.scenes().activeName();
  out["sceneLoads"] = session.scenes().loads();
  out["time"] = world.clock().time;
  out["frames"] = world.clock().frameCount;
  out["outcome"] = outcome_;
  out["level"] = levelJson(level_);
  out["store"] = storeJson(session.store());
  // A live manager comes first, then the state saved at unloading. With neither, levelStateJson
  // gets null and yields a null player, no screens and null failTexts.
  json state = manager || lastLevelState_.empty() ? levelStateJson(manager) : json::parse(lastLevelState_);
  out["player"] = state["player"];
  out["screens"] = state["screens"];
  out["failTexts"] = state["failTexts"];
  out["events"] = eventsJson();
  out["sounds"] = soundsJson();
  json vibrations = json::array();
  for (const TimedValue& vibration : session.device().Vibrations()) {
    vibrations.push_back({{"time", vibration.time}, {"milliseconds", vibration.value}});
  }
  out["vibrations"] = std::move(vibrations);
  out["toasts"] = deviceCalls(session.device(), "ShowToast", "text");
  out["ads"] = adsJson(world);
  out["payouts"] = payoutsJson();
  out["spending"] = spendingJson();
  out["log"] = logJson();
  if (state.contains("kissEnding")) out["kissEnding"] = state["kissEnding"];
  // Bytes that are not valid UTF-8 are written as the replacement character; by default dump would
  // throw and the report would be lost.
  return out.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace app
