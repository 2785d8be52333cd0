#include "app/bots.h"

#include "endings/kiss_ending.h"
#include "game_flow/fixed_touch_field.h"
#include "game_flow/game_manager.h"
#include "game_flow/daily_rewards_interface.h"
#include "game_flow/splash.h"
#include "pickups/cash_pick.h"
#include "pickups/key.h"
#include "pickups/math_wall.h"
#include "pickups/pickup_change.h"
#include "platform/outside/outside_services.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphics.h"
#include "platform/ui/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "runner/dress_up/pickable_obj.h"
#include "runner/level_kind.h"
#include "runner/player_movement.h"
#include "rewards/chest_box.h"
#include "rewards/daily_reward.h"
#include "rewards/gift_open_obj.h"
#include "rewards/multi_reward.h"
#include "rewards/upgrading.h"
#include "rewards/welcome_back.h"
#include "rewards/wellcome_back.h"
#include "services/ads/show_ads.h"
#include "services/ads/ad_network_admob.h"
#include "services/ads/ad_network_applovin.h"
#include "services/ads/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

using namespace platform;

namespace {

bool shown(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }

// The usable objects of a type, found again only once the world says its search may find
// something else (one was added, destroyed, or switched on or off): a bot looks every frame, and
// the pickups of a track mostly stay as they are from one frame to the next.
template <class T>
class KeptSearch {
 public:
  const std::vector<T*>& in(const World& world) {
    const uint64_t stamp = world.searchStamp<T>();
    if (stamp != stamp_) {
      world.FindObjectsOfType(found_);
      stamp_ = stamp;
    }
    return found_;
  }

 private:
  std::vector<T*> found_;
  uint64_t stamp_ = 0;  // no search has this stamp
};

// The path of an object from its scene root, "Canvas/ChoiceEnding/Buttons/Dance".
std::string pathOf(const GameObject& object) {
  std::string path = object.name();
  for (Transform* up = object.transform()->parent(); up; up = up->parent()) path = up->gameObject()->name() + "/" + path;
  return path;
}

// The panels of the map: the daily window, the calendar and the gifts. A panel that has shown for a
// second gets a press, and another every three seconds while it stays (ten after a video): a video's bigger reward
// (once for each video button) when the bot takes videos and one is to be had, else the first
// plain button there is to press, which claims what there is to claim or else closes the panel.
class MapPanels {
 public:
  void BeforeFrame(World& world, EventSystem& events, bool takeVideo) {
    // A full-screen ad covers the map: nothing can be pressed until it closes.
    if (Services::DirectAdNetwork().IsShowing() || Services::MediationAdNetwork().IsShowing()) return;
    panels_.clear();
    for (auto* window : windows_.in(world)) {
      if (window->canvas) panels_.push_back(window->canvas.get());
    }
    for (auto* calendar : calendars_.in(world)) {
      if (!calendar->alldays.empty()) panels_.push_back(calendar->gameObject());
    }
    for (auto* gift : giftOpens_.in(world)) panels_.push_back(gift->gameObject());
    for (auto* gift : welcomeBacks_.in(world)) panels_.push_back(gift->gameObject());
    for (auto* gift : wellcomeBacks_.in(world)) panels_.push_back(gift->gameObject());
    std::erase_if(seen_, [this](const Seen& s) {
      return !s.panel || !s.panel->activeInHierarchy() ||
             std::find(panels_.begin(), panels_.end(), s.panel.get()) == panels_.end();
    });
    for (GameObject* panel : panels_) {
      if (!panel->activeInHierarchy()) continue;
      auto it = std::find_if(seen_.begin(), seen_.end(), [panel](const Seen& s) { return s.panel.get() == panel; });
      if (it == seen_.end()) {
        seen_.push_back({Ref<GameObject>(panel), Time::time() + 1.0});
        continue;
      }
      if (Time::time() < it->nextPress) continue;
      if (Button* button = choose(*panel, takeVideo)) {
        events.PressButton(pathOf(*button->gameObject()));
        // A video plays for a while before its reward comes: the panel waits for it.
        it->nextPress = Time::time() + (button->GetComponent<game::ShowRewardedAd>() ? 10.0 : 3.0);
      }
    }
  }

 private:
  struct Seen {
    Ref<GameObject> panel;
    double nextPress;
  };

  Button* choose(GameObject& panel, bool takeVideo) {
    Button* plain = nullptr;
    for (Button* button : panel.GetComponentsInChildren<Button>()) {
      if (!button->clickable()) continue;
      const bool video = button->GetComponent<game::ShowRewardedAd>() != nullptr;
      if (video && takeVideo && std::none_of(triedVideos_.begin(), triedVideos_.end(), [button](const Ref<Button>& b) { return b.get() == button; })) {
        triedVideos_.emplace_back(button);
        return button;
      }
      if (!video && !plain) plain = button;
    }
    return plain;
  }

  KeptSearch<game::DailyRewardsInterface> windows_;
  KeptSearch<game::DailyReward> calendars_;
  KeptSearch<game::GiftOpenObj> giftOpens_;
  KeptSearch<game::WelcomeBack> welcomeBacks_;
  KeptSearch<game::WellcomeBack> wellcomeBacks_;
  std::vector<GameObject*> panels_;
  std::vector<Seen> seen_;
  std::vector<Ref<Button>> triedVideos_;
};

// What every bot does around the run: start the level with a tap on the touch area, and go on from
// the level-complete screen. How it steers during the run is up to the bot.
class BotBase : public Bot {
 public:
  void BeforeFrame(World& world) override {
    EventSystem& events = world.system<EventSystem>();
    // The splash's privacy policy is accepted a second after it shows; the map walks by itself.
    if (game::Splash* splash = world.FindObjectOfType<game::Splash>()) pressFirstButtonOnce(splash->PP, policySince_, events);
    mapPanels_.BeforeFrame(world, events, takesVideos() && videoAvailable());
    game::GameManager* manager = world.FindObjectOfType<game::GameManager>();
    if (!manager) return;
    if (lastManager_.get() != manager) {  // a new scene load: a new level
      lastManager_ = manager;
      tapping_ = false;
      completeSince_ = -1;
      choiceSince_ = -1;
      multiplierTaken_ = false;
      chestSince_ = -1;
      nextChestPress_ = 0;
      nextClaim_ = 0;
      claims_ = 0;
    }
    const Vec2 centre{Screen::width() * 0.5f, Screen::height() * 0.35f};
    if (tapping_) {
      events.PointerUp(centre);
      tapping_ = false;
    } else if (takesVideos() && buyUpgrade(*manager, events)) {
      // one thing at a time: the run starts on a later frame
    } else if (!game::FixedTouchField::Flag && shown(manager->MainMenuScreen) && shown(manager->TouchFeild)) {
      events.PointerDown(centre);
      tapping_ = true;
    } else if (game::FixedTouchField::Flag) {
      steer(world, *manager, events);
    }

    if (takesVideos()) takeMultiplierOnce(*manager, events);
    playChests(*manager, events);
    pressFirstButtonOnce(manager->LevelCompleteScreen, completeSince_, events);
    if (game::KissEnding* ending = manager->Ending4.get()) pressFirstButtonOnce(ending->ChoiceEnding, choiceSince_, events);
  }

 protected:
  virtual void steer(World&, game::GameManager&, EventSystem&) {}
  // Whether the bot watches rewarded videos for more coins when one is to be had.
  virtual bool takesVideos() const { return false; }

 private:
  // On the chest screen, once it has shown for a second: a closed chest every half second while
  // keys are left; then, for a bot that watches videos, more keys while chests are closed (twice
  // opens all nine); else the close button.
  void playChests(game::GameManager& manager, EventSystem& events) {
    if (!shown(manager.ChestBox)) {
      chestSince_ = -1;
      return;
    }
    if (chestSince_ < 0) chestSince_ = Time::time();
    const double now = Time::time();
    if (now - chestSince_ < 1.0 || now < nextChestPress_) return;
    auto* chests = manager.ChestBox->GetComponent<game::ChestBoxController>();
    if (!chests) return;
    nextChestPress_ = now + 0.5;
    const game::Chests* closed = nullptr;
    for (const game::Chests& chest : chests->m_Chests) {
      if (chest.open && !chest.open->gameObject()->activeSelf()) {
        closed = &chest;
        break;
      }
    }
    if (manager.Keys() > 0 && closed) {
      events.PressButton(pathOf(*closed->open->transform()->parent()->gameObject()));
      return;
    }
    if (shown(chests->FinalColse)) {
      events.PressButton(pathOf(*chests->FinalColse));
      return;
    }
    if (now < nextClaim_) return;  // a video for more keys is playing
    if (takesVideos() && closed && claims_ < 2 && videoAvailable()) {
      // Waits for the offer of more keys, which comes a moment after the payout.
      if (chests->ClaimBtn && chests->ClaimBtn->gameObject()->activeInHierarchy()) {
        events.PressButton(pathOf(*chests->ClaimBtn->gameObject()));
        ++claims_;
        nextClaim_ = now + 8.0;
      }
      return;
    }
    if (shown(chests->CloseBtn)) events.PressButton(pathOf(*chests->CloseBtn));
  }

  // On the menu before the run: an upgrade that is offered for coins (the player has enough).
  static bool buyUpgrade(game::GameManager& manager, EventSystem& events) {
    if (game::FixedTouchField::Flag || !shown(manager.Upgrading)) return false;
    auto* panel = manager.Upgrading->GetComponent<game::Upgrading>();
    if (!panel) return false;
    for (const game::UpgradeThing& thing : panel->UpgradeButtons) {
      if (thing.btn && shown(thing.coinsBtn)) return events.PressButton(pathOf(*thing.btn));
    }
    return false;
  }

  static bool videoAvailable() {
    game::AdsManager* ads = game::AdsManager::Instance();
    if (!ads) return false;
    return (ads->Admob && ads->Admob->HasRewarded()) || (ads->Applovin && ads->Applovin->HasRewarded());
  }

  // On the level-complete screen, once it has shown for a second: the multiplier's video, when one
  // is to be had and the level earned something to multiply. The screen's own next button then
  // waits, in case the video does not pay.
  void takeMultiplierOnce(game::GameManager& manager, EventSystem& events) {
    if (!shown(manager.LevelCompleteScreen) || multiplierTaken_) return;
    if (completeSince_ < 0 || Time::time() - completeSince_ < 1.0) return;
    auto* multiplier = manager.LevelCompleteScreen->GetComponentInChildren<game::MultiReward_OnVideo>();
    if (!multiplier || !multiplier->MultiBtn || multiplier->PriceAmount <= 0 || !videoAvailable()) return;
    events.PressButton(pathOf(*multiplier->MultiBtn->gameObject()));
    multiplierTaken_ = true;
    completeSince_ = Time::time() + 9.0;  // the next button ten seconds from now
  }

  // A screen with buttons (the level-complete screen, a choice panel): once it has been shown for a
  // second, its first button is pressed, once for each time the scene loads.
  static void pressFirstButtonOnce(const Ref<GameObject>& screen, double& shownSince, EventSystem& events) {
    if (!shown(screen)) return;
    if (shownSince < 0) shownSince = Time::time();
    if (Time::time() - shownSince < 1.0) return;
    if (Button* first = screen->GetComponentInChildren<Button>()) events.PressButton(pathOf(*first->gameObject()));
    shownSince = Time::time() + 1e9;  // once
  }

  Ref<game::GameManager> lastManager_;
  bool tapping_ = false;
  double completeSince_ = -1;
  double choiceSince_ = -1;
  double policySince_ = -1;
  bool multiplierTaken_ = false;
  MapPanels mapPanels_;
  double chestSince_ = -1;
  double nextChestPress_ = 0;
  double nextClaim_ = 0;
  int claims_ = 0;  // videos watched for more keys on this chest screen
};

class StraightBot final : public BotBase {};

// The bots that steer: each frame they pick a sideways target and drag toward it, holding the
// finger down and moving it a little each frame, as a player's thumb would.
class SteeringBot : public BotBase {
 protected:
  // The x she should run at now.
  virtual float target(World& world, game::PlayerMovement& player) = 0;

  void steer(World& world, game::GameManager& manager, EventSystem& events) override {
    game::PlayerMovement* player = manager.Player.get();
    if (!player || player->TempStop) {
      release(events);
      return;
    }
    const float w = static_cast<float>(Screen::width());
    const float error = target(world, *player) - player->transform()->position().x;
    // A fraction of the screen width per frame, proportional to how far off she is.
    const float drag = std::abs(error) < 0.08f ? 0.0f : std::clamp(error * 0.012f, -0.02f, 0.02f);
    if (!down_) {
      finger_ = {w * 0.5f, static_cast<float>(Screen::height()) * 0.35f};
      events.PointerDown(finger_);
      down_ = true;
      return;
    }
    if (finger_.x + drag * w < w * 0.05f || finger_.x + drag * w > w * 0.95f) {
      release(events);  // out of room: lift the thumb and put it down again in the middle
      return;
    }
    finger_.x += drag * w;
    events.PointerMove(finger_);
  }

 private:
  void release(EventSystem& events) {
    if (down_) events.PointerUp(finger_);
    down_ = false;
  }
  bool down_ = false;
  Vec2 finger_{0, 0};
};

// Always the same side.
class SideBot final : public SteeringBot {
 public:
  explicit SideBot(float x) : x_(x) {}

 protected:
  float target(World&, game::PlayerMovement&) override { return x_; }

 private:
  float x_;
};

// Reads the next gate or group of pickups ahead and steers to the side worth the most (or, for the
// worst bot, the least). Each gate side and pickup says what taking it would change, and the level's
// kind says what that change is worth.
class JudgingBot final : public SteeringBot {
 public:
  explicit JudgingBot(bool best) : best_(best) {
    items_.reserve(kRoomForItems);
    for (auto* places : {&wallPlaces_, &mathPickPlaces_, &cashPickPlaces_, &outfitPickPlaces_, &keyPlaces_}) {
      places->reserve(kRoomForItems);
    }
  }

 protected:
  bool takesVideos() const override { return best_; }

  struct Item {
    float x, z;
    double worth;  // as the level's kind weighs it
  };

  float target(World& world, game::PlayerMovement& player) override {
    const Vec3 here = player.transform()->position();
    const game::LevelKind* kind = player.kind();
    items_.clear();
    if (kind && kind->worth) gather(world, kind->worth, here.z);
    if (items_.empty()) return side_ * 1.1f;
    const float nearest = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
                            return a.z < b.z;
                          })->z;
    double left = 0, right = 0;
    float leftX = -1.1f, rightX = 1.1f;
    for (const Item& item : items_) {
      if (item.z > nearest + 3) continue;
      if (item.x < 0) {
        left += item.worth;
        if (item.worth > 0) leftX = item.x;
      } else {
        right += item.worth;
        if (item.worth > 0) rightX = item.x;
      }
    }
    if (left != right) side_ = ((left > right) == best_) ? -1 : 1;
    if (side_ < 0) return best_ || left < 0 ? leftX : -1.1f;
    return best_ || right < 0 ? rightX : 1.1f;
  }

 private:
  static bool ahead(float z, float here) { return z > here + 0.2f && z < here + 40; }

  static constexpr size_t kRoomForItems = 64;  // more than a track shows ahead at once

  using Worth = double (*)(const game::PickupChange&);

  // Adds the items ahead to items_, through searches kept from frame to frame (a look each frame
  // allocates nothing once they have grown).
  void gather(World& world, Worth worth, float here) {
    const game::PickupChange now = game::pickupChangeNow();  // the same for every pickup of the frame
    const std::vector<game::MathWall*>& walls = walls_.in(world);
    for (size_t i = 0; i < walls.size(); ++i) {
      game::MathWall* wall = walls[i];
      const float z = placed(wallPlaces_, i, *wall->transform()).z;
      if (!ahead(z, here)) continue;
      if (auto change = wall->ifTaken(wall->LeftSide, now)) items_.push_back({-1.0f, z, worth(*change)});
      if (auto change = wall->ifTaken(wall->RightSide, now)) items_.push_back({1.0f, z, worth(*change)});
    }
    const std::vector<game::Pickable_Math*>& mathPicks = mathPicks_.in(world);
    for (size_t i = 0; i < mathPicks.size(); ++i) {
      game::Pickable_Math* pick = mathPicks[i];
      const Vec3 p = placed(mathPickPlaces_, i, *pick->transform());
      if (!ahead(p.z, here)) continue;
      if (auto change = pick->ifTaken(now)) items_.push_back({p.x, p.z, worth(*change)});
    }
    const std::vector<game::CashPick*>& cashPicks = cashPicks_.in(world);
    for (size_t i = 0; i < cashPicks.size(); ++i) {
      game::CashPick* pick = cashPicks[i];
      const Vec3 p = placed(cashPickPlaces_, i, *pick->transform());
      if (!ahead(p.z, here)) continue;
      items_.push_back({p.x, p.z, worth(pick->ifTaken(now))});
    }
    const std::vector<game::Pickable_Obj*>& outfitPicks = outfitPicks_.in(world);
    for (size_t i = 0; i < outfitPicks.size(); ++i) {
      game::Pickable_Obj* pick = outfitPicks[i];
      const Vec3 p = placed(outfitPickPlaces_, i, *pick->transform());
      if (!ahead(p.z, here)) continue;
      if (auto change = pick->ifTaken(now)) items_.push_back({p.x, p.z, worth(*change)});
    }
    const std::vector<game::Key*>& keys = keys_.in(world);
    for (size_t i = 0; i < keys.size(); ++i) {
      game::Key* key = keys[i];
      const Vec3 p = placed(keyPlaces_, i, *key->transform());
      if (!ahead(p.z, here)) continue;
      if (auto change = key->ifTaken(now)) items_.push_back({p.x, p.z, worth(*change)});
    }
  }

  // Where the pickup at place i of a search stands in the world, kept beside the search from frame
  // to frame: most pickups stand still, and a position is worked out again only once its transform
  // or one above it changed (its chain stamp grew) or another pickup took that place.
  struct Placed {
    const Transform* transform = nullptr;
    uint64_t stamp = 0;
    Vec3 position{0, 0, 0};
  };
  // Inline: it is asked for every pickup of every frame, and mostly only compares.
  [[gnu::always_inline]] static Vec3 placed(std::vector<Placed>& places, size_t i, const Transform& transform) {
    if (i >= places.size()) places.resize(i + 1);
    Placed& known = places[i];
    const uint64_t stamp = transform.chainStamp();
    if (known.transform != &transform || known.stamp != stamp) known = Placed{&transform, stamp, transform.position()};
    return known.position;
  }

  bool best_;
  int side_ = 1;
  std::vector<Item> items_;
  KeptSearch<game::MathWall> walls_;
  KeptSearch<game::Pickable_Math> mathPicks_;
  KeptSearch<game::CashPick> cashPicks_;
  KeptSearch<game::Pickable_Obj> outfitPicks_;
  KeptSearch<game::Key> keys_;
  std::vector<Placed> wallPlaces_, mathPickPlaces_, cashPickPlaces_, outfitPickPlaces_, keyPlaces_;
};

}  // namespace

std::unique_ptr<Bot> MakeBot(const std::string& name, std::string& error) {
  if (name == "straight") return std::make_unique<StraightBot>();
  if (name == "left") return std::make_unique<SideBot>(-1.1f);
  if (name == "right") return std::make_unique<SideBot>(1.1f);
  if (name == "smart") return std::make_unique<JudgingBot>(true);
  if (name == "worst") return std::make_unique<JudgingBot>(false);
  error = "unknown bot '" + name + "' (known: straight, left, right, smart, worst)";
  return nullptr;
}

}  // namespace app
