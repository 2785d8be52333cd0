#include "rewards/upgrading.h"

#include "game_flow/game_data.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/scene/animator.h"
#include "platform/scene/particle_system.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/payouts.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/analytics_manager.h"

namespace game {

using namespace platform;

namespace {


void sendUpgradeEvent(const std::string& name, const char* paidWith) {
  AnalyticsManager::SendCustomEvent(AnalyticsType::Extras, {"Upgrade", name, paidWith});
}

}  // namespace

void UpgradeThing::Reflect(FieldVisitor& v) {
  v("Name", Name);
  v("lvl", lvl);
  v("Coins", Coins);
  v("VideoBtn", VideoBtn);
  v("coinsBtn", coinsBtn);
  v("btn", btn);
  v("_Particles", _Particles);
}

int UpgradeThing::currentLvl() const { return Prefs::Current().GetInt("Upgrade" + Name, 1); }

void UpgradeThing::setCurrentLvl(int value) const { Prefs::Current().SetInt("Upgrade" + Name, value); }

void UpgradeThing::UpdateUI() {
  const int level = currentLvl();
  const bool forCoins = level < 2 && GameData::Coins() >= UpgradeForCoins();
  SetShown(coinsBtn, forCoins);
  SetShown(VideoBtn, !forCoins);
  if (lvl) lvl->text = "Lvl." + std::to_string(level);
  if (Coins) Coins->text = std::to_string(UpgradeForCoins());
}

void UpgradeThing::BuyBtn(Upgrading* panel) {
  obj = panel;
  if (GameData::Coins() >= UpgradeForCoins() && currentLvl() <= 1) {
    BuyWithCoins();
    return;
  }
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // The panel outlives the request only while its scene does: the reward finds the upgrade again
  // through it.
  Ref<Upgrading> owner(panel);
  const std::string name = Name;
  ads->ShowRewarded([owner, name] {
    if (!owner) return;
    for (UpgradeThing& thing : owner->UpgradeButtons) {
      if (thing.Name == name) thing.BuyWithVideo();
    }
  }, {"MenuUpgrade", Name});
}

void UpgradeThing::BuyWithCoins() {
  Payouts::Spend("Upgrade" + Name, UpgradeForCoins());
  Upgrade();
  sendUpgradeEvent(Name, "Coins");
}

void UpgradeThing::BuyWithVideo() {
  Upgrade();
  sendUpgradeEvent(Name, "Video");
}

void UpgradeThing::Upgrade() {
  setCurrentLvl(currentLvl() + 1);
  UpdateUI();
  if (obj) obj->Refresh();
  if (btn) {
    if (Animator* animator = btn->GetComponent<Animator>()) animator->Play("lvlup");
  }
  if (_Particles) _Particles->Play();
}

void Upgrading::Reflect(FieldVisitor& v) { v("UpgradeButtons", UpgradeButtons); }

void Upgrading::OnEnable() { Refresh(); }

void Upgrading::Refresh() {
  for (UpgradeThing& thing : UpgradeButtons) thing.UpdateUI();
}

void Upgrading::BuyBtn(int Index) {
  if (Index < 0 || Index >= static_cast<int>(UpgradeButtons.size())) return;
  UpgradeButtons[static_cast<size_t>(Index)].BuyBtn(this);
}

AISLE_REGISTER_COMPONENT(Upgrading)
AISLE_SCENE_METHOD_INT(Upgrading, BuyBtn)

}  // namespace game
