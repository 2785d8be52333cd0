#pragma once
// The upgrade panel of the menu: one button per upgrade, each with a level that starts at 1 and is
// kept per upgrade name. The first level-up costs 1000 coins when the player has them; every later
// one, and the first while the player is short of coins, is paid by watching a rewarded video.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class GameObject;
class ParticleSystem;
class Text;
}  // namespace platform

namespace game {

class Upgrading;

struct UpgradeThing {
  std::string Name;
  platform::Ref<platform::Text> lvl;    // "Lvl." and the level
  platform::Ref<platform::Text> Coins;  // the coin price
  platform::Ref<platform::GameObject> VideoBtn, coinsBtn;
  platform::Ref<platform::GameObject> btn;  // the button body, whose animator plays "lvlup"
  platform::Ref<platform::ParticleSystem> _Particles;
  platform::Ref<Upgrading> obj;  // the panel that last handled a purchase of this upgrade

  void Reflect(platform::FieldVisitor& v);

  // The stored level, under "Upgrade" followed by the name (1 until the first purchase).
  int currentLvl() const;
  void setCurrentLvl(int value) const;
  // The coin price at the current level: 1000 per level (only the first level-up is sold for coins).
  int UpgradeForCoins() const { return currentLvl() * 1000; }

  void BuyBtn(Upgrading* panel);
  void BuyWithCoins();
  void BuyWithVideo();
  void Upgrade();
  void UpdateUI();
};

class Upgrading : public platform::Component {
  AISLE_COMPONENT(Upgrading)

 public:
  std::vector<UpgradeThing> UpgradeButtons;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  void Refresh();
  void BuyBtn(int Index);
};

}  // namespace game
