#pragma once
// The key chest: after a level completed with three keys or more, nine closed chests each hide a
// random coin amount. Each tap on a closed chest spends a key and opens it; when the keys are spent
// the opened amounts are paid with a coin flight. Then the player may watch a video for three more
// keys, or close the screen and go on to the next level. Opening all nine ends the offers.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

namespace game {

class CoinsGenerator;

struct Chests {
  platform::Ref<platform::Image> close;  // the closed chest
  platform::Ref<platform::Image> open;   // the open chest
  platform::Ref<platform::Text> amountText;

  void Reflect(platform::FieldVisitor& v);
};

class ChestBoxController : public platform::Component {
  AISLE_COMPONENT(ChestBoxController)

 public:
  std::vector<int> CashPrice;  // each chest's amount, rolled each time the screen shows
  std::vector<Chests> m_Chests;
  std::vector<platform::Ref<platform::GameObject>> AllKeys;  // the key icons of the screen
  int minAmount = 50;
  int maxAmount = 300;  // excluded
  int TotalCash = 0;    // what the chests opened on this screen hold, earlier turns included
  platform::Ref<platform::Text> TotalCashtext;
  platform::Ref<platform::Transform> ClaimBtn;  // three more keys for a video
  platform::Ref<platform::GameObject> CloseBtn;
  platform::Ref<platform::GameObject> FinalColse;  // the close button once all nine are open
  platform::Ref<CoinsGenerator> coinGen;
  std::vector<platform::Ref<platform::GameObject>> BoxesAnim;  // the closed chests that pulse
  platform::SequenceHandle boxAnim;
  int openCOunt = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;

  void ChestClick(int i);
  void Claim_RewardSuccess();
  void CloseClick();

 private:
  platform::Sequence pulse();
  platform::Sequence openChest(int i);
};

}  // namespace game
