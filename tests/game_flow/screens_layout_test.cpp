// The screens as a player reads them, in a portrait and a landscape window: the steering hint
// shows only while she can be steered, and what shows together does not overlap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/bots.h"
#include "app/game_session.h"
#include "game_flow/game_data.h"
#include "game_flow/game_manager.h"
#include "pickups/cash_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/scene/camera.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "runner/player_movement.h"

namespace game {
namespace {

using namespace platform;

// The last cash level (catalogue 8.1) in a window of the given size, played by a bot when one is named.
class CashLevel {
 public:
  // The session comes first, then the window size and the level, and the scene starts last so that
  // it is built for both. Level and sub-level numbers count from zero, hence 7 and 0 for 8.1. A
  // failed start is reported with EXPECT because ASSERT cannot be used in a constructor.
  CashLevel(int width, int height, const char* botName) {
    app::SessionOptions options;
    options.inMemory = true;
    session_ = std::make_unique<app::GameSession>(options);
    Screen::setSize(width, height);
    GameData::SetLevelNo(7);
    GameData::SetSubLevelNo(0);
    std::string error;
    if (botName) bot_ = app::MakeBot(botName, error);
    EXPECT_TRUE(session_->Start("GamePlay"));
  }
  // The screen size is shared by the whole program, so it must not stay changed for later tests.
  ~CashLevel() { Screen::setSize(1080, 1920); }

  // The time is a point on the world's clock, not a duration: playing until 3 and then until 12
  // runs nine more seconds. The half frame absorbs rounding: after 59 frames 0.983 + 0.008 is
  // still below 1, so one more runs, and after 60 the loop stops even if the sum falls a hair
  // short.
  void playUntil(double seconds) {
    World& world = session_->world();
    while (world.clock().time + kFrame / 2 < seconds) {
      if (bot_) bot_->BeforeFrame(world);
      session_->Step(kFrame);
    }
  }
  World& world() { return session_->world(); }
  // An object that does not exist counts as not shown, so a true result also proves that the path
  // is right.
  bool shown(const std::string& path) {
    GameObject* object = world().Find(path);
    return object && object->activeInHierarchy();
  }
  // The screen rectangle of each of `paths` that shows.
  std::vector<std::pair<std::string, Rect2D>> rects(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, Rect2D>> found;
    for (const std::string& path : paths) {
      GameObject* object = world().Find(path);
      // Hidden or absent paths drop out and the rest keep their order. Callers compare the size
      // with the number of paths before they rely on an index.
      if (object && object->activeInHierarchy()) found.emplace_back(path, object->GetComponent<UIRect>()->ScreenRect());
    }
    return found;
  }

 private:
  static constexpr double kFrame = 1.0 / 60.0;
  std::unique_ptr<app::GameSession> session_;
  std::unique_ptr<app::Bot> bot_;
};

// The comparisons are strict, so rectangles that merely touch are apart: one from 0 to 10 and one
// starting at 10 do not overlap.
bool overlap(const Rect2D& a, const Rect2D& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void expectApart(const std::vector<std::pair<std::string, Rect2D>>& shown) {
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(overlap(shown[i].second, shown[j].second)) << shown[i].first << " and " << shown[j].first;
    }
  }
}

struct Window {
  int width, height;
};
const Window kWindows[] = {{450, 800}, {800, 450}};

TEST(ScreensLayout, TheSteeringHintShowsOnlyWhileSheRunsAndNothingOfAScreenOverlaps) {
  for (Window window : kWindows) {
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
    {
      // The inner block ends this session, and with it the reset of the window size, before the
      // next session sets its own size.
      CashLevel menu(window.width, window.height, nullptr);
      menu.playUntil(1);
      ASSERT_TRUE(menu.shown("Canvas/MainMenu/Hint"));
      EXPECT_FALSE(menu.shown("Canvas/TouchArea/Help")) << "the menu says tap to run";
      const auto shown = menu.rects({"Canvas/MainMenu/Title", "Canvas/MainMenu/Hint", "Canvas/MainMenu/Upgrading",
                                     "Canvas/MainMenu/CrossProm", "Player/Bride/BeautyCanvas/HeartBar"});
      // Without this count a missing element would let the overlap check pass unnoticed.
      EXPECT_EQ(shown.size(), 5u);
      expectApart(shown);
    }
    CashLevel level(window.width, window.height, "straight");

    level.playUntil(3);
    EXPECT_TRUE(level.shown("Canvas/TouchArea/Help")) << "running, the finger up";

    level.playUntil(12);  // the straight bot runs out of cash before 10 s
    ASSERT_TRUE(level.shown("Canvas/LevelFail"));
    EXPECT_FALSE(level.shown("Canvas/TouchArea/Help"));
    const auto fail = level.rects({"Canvas/LevelFail/Title", "Canvas/LevelFail/Bar", "Canvas/LevelFail/Revive",
                                   "Canvas/LevelFail/Retry"});
    ASSERT_EQ(fail.size(), 4u);
    expectApart(fail);
    // The cash counter over her head stays clear of the countdown bar.
    auto* manager = level.world().FindObjectOfType<GameManager>();
    ASSERT_TRUE(manager && manager->Player && manager->Player->_CashController);
    TextLabel* counter = manager->Player->_CashController->cashTxt.get();
    Camera* camera = level.world().system<CameraSystem>().main();
    ASSERT_TRUE(counter && camera);
    // The counter sits in the world and the bar on the canvas, so the counter's position is turned
    // into screen coordinates before the two are compared.
    const Vec3 at = camera->WorldToScreenPoint(counter->transform()->position());
    const Rect2D bar = fail[1].second;
    // The counter's half height is taken as 3% of the window: 24 at a height of 800, 13.5 at 450.
    // The check below looks at heights alone, so sharing a band with the bar fails even if the two
    // are side by side.
    const float counterHalfHeight = 0.03f * static_cast<float>(window.height);
    EXPECT_FALSE(at.y + counterHalfHeight > bar.y && at.y - counterHalfHeight < bar.y + bar.height)
        << "counter at " << at.y << ", bar from " << bar.y << " to " << bar.y + bar.height;
  }
}

TEST(ScreensLayout, TheSteeringHintIsAwayDuringTheMoneySlide) {
  CashLevel level(450, 800, "smart");
  level.playUntil(27);
  auto* manager = level.world().FindObjectOfType<GameManager>();
  ASSERT_TRUE(manager && manager->Player);
  // Rules out a halt as the reason for the missing hint, which has to be away while she is still
  // moving.
  ASSERT_FALSE(manager->Player->TempStop) << "she runs on along the slide";
  EXPECT_TRUE(level.shown("Canvas/GamePlay"));
  EXPECT_FALSE(level.shown("Canvas/TouchArea/Help"));
}

}  // namespace
}  // namespace game
