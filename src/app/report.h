#pragma once
// The sim report: what a run did, as one JSON object. Its fields are a contract that tests and
// level tools rely on (keep them, add freely):
//   scene, sceneLoads, time, frames, outcome, level, store, player, screens, failTexts, events,
//   sounds, vibrations, toasts, log, ads (each interstitial and rewarded request: time, format,
//   placement, the probe's verdict, what was shown, and for rewarded videos the reward), payouts
//   (every payout to the coin balance: source, amount, multiplier and the balance after it),
//   spending (every purchase with coins: source, price and the balance after it), and kissEnding
//   (on levels that end in the kiss ending: its state, the groom's verdict, the choice)

#include <optional>
#include <string>

#include "app/catalogue.h"
#include "platform/core/object.h"

namespace game {
class GameManager;
}

namespace app {

class GameSession;

class RunRecorder {
 public:
  // Called after every frame: notes the level of each new gameplay scene and the level's result.
  // A level whose result comes in the frame its scene is replaced (an ending that completes and
  // goes straight on) stays the one reported, with the player, screens and fail texts of its last
  // frame, until the next frame.
  void Observe(GameSession& session);

  // "complete", "fail" or "running" for the last level played.
  const std::string& outcome() const { return outcome_; }
  // The catalogue entry of the last level played; none before a gameplay scene has been seen.
  const std::optional<CatalogueEntry>& level() const { return level_; }

  // The report as indented JSON text (without a line end).
  std::string ReportText(GameSession& session) const;

 private:
  platform::Ref<game::GameManager> manager_;
  std::optional<CatalogueEntry> level_;
  std::string outcome_ = "running";
  size_t eventsSeen_ = 0;
  // The level's state as of its last frame: player, screens, fail texts and kiss ending.
  std::string lastLevelState_;
  const GameSession* listeningTo_ = nullptr;
};

}  // namespace app
