/*
 * Runs a screen where keys open chests: showing it rolls one amount per chest, and each accepted
 * tap spends a key until none is left. OnEnable builds CashPrice in step with m_Chests, so one
 * index names both a chest and its amount. ChestClick adds the amounts up in TotalCash and, on the
 * last key, pays out and starts the coin flight. Claim_RewardSuccess then allows another turn,
 * while CloseClick leaves the screen. The key count lives in GameManager, and the sequences pulse
 * and openChest animate alongside the taps.
 */
#include "rewards/chest_box.h"

#include <string>

#include "game_flow/game_manager.h"
#include "game_flow/sound_manager.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/transform.h"
#include "platform/maths/random.h"
#include "platform/scene/tween.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/coins_generator.h"
#include "rewards/payouts.h"

namespace game {

using namespace platform;

namespace {


void SetShown(const Graphic* graphic, bool shown) {
  if (graphic) graphic->gameObject()->SetActive(shown);
}

// Without a manager the count reads 0, so ChestClick turns every tap away.
int keys() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Keys() : 0;
}

void setKeys(int value) {
  if (GameManager* manager = GameManager::Instance()) manager->SetKeys(value);
}

}  // namespace

void Chests::Reflect(FieldVisitor& v) {
  v("close", close);
  v("open", open);
  v("amountText", amountText);
}

void ChestBoxController::Reflect(FieldVisitor& v) {
  v("m_Chests", m_Chests);
  v("AllKeys", AllKeys);
  v("minAmount", minAmount);
  v("maxAmount", maxAmount);
  v("TotalCashtext", TotalCashtext);
  v("ClaimBtn", ClaimBtn);
  v("CloseBtn", CloseBtn);
  v("FinalColse", FinalColse);
  v("coinGen", coinGen);
}

void ChestBoxController::OnEnable() {
  openCOunt = 0;
  setKeys(3);
  SetShown(FinalColse, false);
  for (const Chests& chest : m_Chests) {
    if (chest.close) BoxesAnim.push_back(chest.close->gameObject());
  }
  // The loop below appends, so old amounts must go first or the indexes would no longer match the
  // chests.
  CashPrice.clear();
  // The default limits give 50 to 299.
  for (size_t i = 0; i < m_Chests.size(); ++i) CashPrice.push_back(Random::Range(minAmount, maxAmount));
  for (size_t i = 0; i < m_Chests.size(); ++i) {
    if (m_Chests[i].amountText) m_Chests[i].amountText->text = "+" + std::to_string(CashPrice[i]);
  }
  Tween::Scale(transform(), 1.0f, 0.2f).SetTarget(this);
  boxAnim = StartSequence(pulse());
}

Sequence ChestBoxController::pulse() {
  while (true) {
    // This wait also suspends the endless loop when no closed chest is left to animate.
    co_await WaitForSeconds(1);
    // By index: opening a chest takes it off the list while the pulse runs.
    for (size_t i = 0; i < BoxesAnim.size(); ++i) {
      Transform* box = BoxesAnim[i] ? BoxesAnim[i]->transform() : nullptr;
      if (!box) continue;
      Tween::Scale(box, 0.9f, 0.4f).SetEase(Ease::InBounce).SetLoops(2);
      // The wait staggers the chests: nine closed ones take 9 * 0.4 = 3.6 seconds after the pause
      // of one second.
      co_await WaitForSeconds(0.4);
      if (BoxesAnim[i].get() == box->gameObject()) Tween::Scale(box, 1.0f, 0.4f).SetEase(Ease::InBounce).SetLoops(2);
    }
    co_await NextFrame();
  }
}

void ChestBoxController::ChestClick(int i) {
  if (i < 0 || i >= static_cast<int>(m_Chests.size()) || i >= static_cast<int>(CashPrice.size())) return;
  const Chests& chest = m_Chests[static_cast<size_t>(i)];
  // A chest counts as open once its open image is active, so tapping it again costs no key.
  if (keys() <= 0 || (chest.open && chest.open->gameObject()->activeSelf())) return;
  setKeys(keys() - 1);
  if (chest.close) std::erase(BoxesAnim, Ref<GameObject>(chest.close->gameObject()));
  StartSequence(openChest(i));
  TotalCash += CashPrice[static_cast<size_t>(i)];
  // Hides just the first icon still showing, one for the key spent.
  for (const Ref<GameObject>& key : AllKeys) {
    if (key && key->activeSelf()) {
      key->SetActive(false);
      break;
    }
  }
  // The chest's sound comes as its lid opens.
  Invoke("GifSound", 0.7f, [] {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::GiftOpen, 1);
  });
  ++openCOunt;
  if (keys() > 0) return;
  Payouts::Pay("KeyChest", TotalCash);
  if (TotalCashtext) {
    TotalCashtext->gameObject()->SetActive(true);
    TotalCashtext->text = std::to_string(TotalCash);
  }
  // No target and -1 leave the flight to the generator's own endingPosition and coin count,
  // whatever the amount paid.
  if (coinGen) coinGen->Generate(nullptr, -1);
  // openCOunt runs on across refills, so with nine chests three turns of three keys reach it;
  // returning here skips both delayed buttons.
  if (openCOunt == static_cast<int>(m_Chests.size())) {
    SetShown(FinalColse, true);
    return;
  }
  Invoke("ShowClaim", 1.5f, [this] {
    if (ClaimBtn) ClaimBtn->gameObject()->SetActive(true);
  });
  Invoke("ShowClose", 4.5f, [this] { SetShown(CloseBtn, true); });
}

Sequence ChestBoxController::openChest(int i) {
  // This reference is used again after the wait, so m_Chests must not be resized meanwhile.
  const Chests& chest = m_Chests[static_cast<size_t>(i)];
  SetShown(chest.open.get(), true);
  co_await WaitForSeconds(0.2);
  SetShown(chest.close.get(), false);
}

void ChestBoxController::Claim_RewardSuccess() {
  setKeys(3);
  for (const Ref<GameObject>& key : AllKeys) SetShown(key, true);
  if (ClaimBtn) ClaimBtn->gameObject()->SetActive(false);
  if (coinGen) coinGen->gameObject()->SetActive(false);
}

void ChestBoxController::CloseClick() {
  // Leaves the panel slightly small so that the tween in OnEnable has something to grow from at
  // the next showing.
  transform()->setLocalScale(Vec3(0.95f, 0.95f, 0.95f));
  SetShown(CloseBtn, false);
  gameObject()->SetActive(false);
  if (GameManager* manager = GameManager::Instance()) manager->RestartGame_Next();
}

AISLE_REGISTER_COMPONENT(ChestBoxController)
AISLE_SCENE_METHOD_INT(ChestBoxController, ChestClick)
AISLE_SCENE_METHOD(ChestBoxController, Claim_RewardSuccess)
AISLE_SCENE_METHOD(ChestBoxController, CloseClick)

}  // namespace game
