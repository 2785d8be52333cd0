#include "app/bots.h"

#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_manager.h"
#include "platform/button.h"
#include "platform/event_system.h"
#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/world.h"

namespace app {

using namespace platform;

namespace {

bool shown(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }

// What every bot does around the run: start the level with a tap on the touch area, and go on from
// the level-complete screen. How it steers during the run is up to the bot.
class BotBase : public Bot {
 public:
  void BeforeFrame(World& world) override {
    EventSystem& events = world.system<EventSystem>();
    game::GameManager* manager = world.FindObjectOfType<game::GameManager>();
    if (!manager) return;
    if (lastManager_.get() != manager) {  // a new scene load: a new level
      lastManager_ = manager;
      tapping_ = false;
      completeSince_ = -1;
    }
    const Vec2 centre{Screen::width() * 0.5f, Screen::height() * 0.35f};
    if (tapping_) {
      events.PointerUp(centre);
      tapping_ = false;
    } else if (!game::FixedTouchField::Flag && shown(manager->MainMenuScreen) && shown(manager->TouchFeild)) {
      events.PointerDown(centre);
      tapping_ = true;
    } else if (game::FixedTouchField::Flag) {
      steer(world, *manager, events);
    }

    if (shown(manager->LevelCompleteScreen)) {
      if (completeSince_ < 0) completeSince_ = Time::time();
      if (Time::time() - completeSince_ >= 1.0) {
        if (Button* next = manager->LevelCompleteScreen->GetComponentInChildren<Button>()) {
          events.PressButton(next->gameObject()->name());
        }
        completeSince_ = Time::time() + 1e9;  // once
      }
    }
  }

 protected:
  virtual void steer(World&, game::GameManager&, EventSystem&) {}

 private:
  Ref<game::GameManager> lastManager_;
  bool tapping_ = false;
  double completeSince_ = -1;
};

class StraightBot final : public BotBase {};

}  // namespace

std::unique_ptr<Bot> MakeBot(const std::string& name, std::string& error) {
  if (name == "straight") return std::make_unique<StraightBot>();
  error = "unknown bot '" + name + "' (known: straight)";
  return nullptr;
}

}  // namespace app
