#include "app/report.h"

#include <nlohmann/json.hpp>

#include "app/game_session.h"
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
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "runner/player_references.h"
#include "services/ads/ads_manager.h"

namespace app {

using nlohmann::json;
using namespace platform;

namespace {

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

json levelJson(const std::optional<CatalogueEntry>& level) {
  if (!level) return nullptr;
  return {{"group", level->group}, {"subLevel", level->subLevel}, {"type", level->type}, {"ending", level->ending},
          {"path", level->path}};
}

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
    json payload = json::parse(record.payload, nullptr, false);
    if (payload.is_discarded()) payload = record.payload;
    events.push_back({{"time", record.time}, {"service", record.service}, {"payload", payload},
                      {"result", record.result}});
  }
  return events;
}

json deviceCalls(const TestDevice& device, const char* name, const char* field) {
  json calls = json::array();
  for (const DeviceCall& call : device.Calls(name)) calls.push_back({{"time", call.time}, {field, call.argument}});
  return calls;
}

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
  out["cash"] = player._CashController ? json(player._CashController->totalCash) : json(nullptr);
  out["beautyScore"] = player.PlayerRef ? json(player.PlayerRef->BeautyScore) : json(nullptr);
  const game::LevelKind* kind = player.kind();
  out["collection"] = kind && kind->collection ? json::parse(kind->collection(player)) : json(nullptr);
  return out;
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
    ads.push_back({{"time", r.time}, {"format", AdFormatName(r.format)}, {"placement", r.placement},
                   {"verdict", r.verdict}, {"shown", r.shown}, {"reward", r.reward},
                   {"rewardedAt", r.rewardedAt < 0 ? json(nullptr) : json(r.rewardedAt)}});
  }
  return ads;
}

}  // namespace

void RunRecorder::Observe(GameSession& session) {
  game::GameManager* manager = session.world().FindObjectOfType<game::GameManager>();
  if (manager && manager_.get() != manager) {
    manager_ = manager;
    outcome_ = "running";
    const game::LevelProperties* current = manager->CurrentLevel();
    level_ = CatalogueEntry{manager->LvlIndex + 1, game::GameData::SubLevelNo() + 1,
                            current ? game::LevelTypeName(current->_LevelType) : "",
                            current ? game::EndingName(current->Ending) : "", current ? current->Path : ""};
  }
  // The level's result as the game reported it to the progression service, from the records new
  // since the last look.
  eventsSeen_ = Services::Analytics().VisitFrom(eventsSeen_, [this](const AnalyticsRecord& record) {
    if (record.service != "progression") return;
    json payload = json::parse(record.payload, nullptr, false);
    if (!payload.is_object() || !payload.contains("status")) return;
    const std::string status = payload["status"].get<std::string>();
    if (status == "Start") outcome_ = "running";
    if (status == "Complete") outcome_ = "complete";
    if (status == "Fail") outcome_ = "fail";
  });
}

std::string RunRecorder::ReportText(GameSession& session) const {
  World& world = session.world();
  const game::GameManager* manager = manager_.get();
  json out;
  out["scene"] = session.scenes().activeName();
  out["sceneLoads"] = session.scenes().loads();
  out["time"] = world.clock().time;
  out["frames"] = world.clock().frameCount;
  out["outcome"] = outcome_;
  out["level"] = levelJson(level_);
  out["store"] = storeJson(session.store());
  out["player"] = playerJson(manager);
  out["screens"] = screensJson(manager);
  out["failTexts"] = failTextsJson(manager);
  out["events"] = eventsJson();
  out["sounds"] = soundsJson();
  out["vibrations"] = deviceCalls(session.device(), "Vibrate", "milliseconds");
  out["toasts"] = deviceCalls(session.device(), "ShowToast", "text");
  out["ads"] = adsJson(world);
  out["log"] = logJson();
  return out.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace app
