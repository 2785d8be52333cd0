#include "rewards/welcome_back.h"

#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_event.h"
#include "platform/core/transform.h"
#include "platform/scene/animator.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/tween.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"
#include "rewards/day_controler.h"
#include "rewards/payouts.h"

namespace game {

using namespace platform;

namespace {
constexpr std::string_view kCounterKey = "WelcomeCounter";
}  // namespace

void WelcomeBack::Reflect(FieldVisitor& v) {
  v("GifOpen", GifOpen);
  v("GifBurst", GifBurst);
  v("GiftBox", GiftBox);
  v("Gift_Give", Gift_Give);
  v("CoinGen", CoinGen);
  v("GemTxt", GemTxt);
  v("_DayControler", _DayControler);
  v("AllBtns", AllBtns);
}

void WelcomeBack::Awake() { Tween::Scale(transform(), 1.0f, 0.2f); }

void WelcomeBack::OnEnable() {
  KeyValueStore& store = Prefs::Current();
  if (!store.HasKey(kCounterKey)) store.SetInt(kCounterKey, 1);
  if (AllBtns) AllBtns->SetActive(false);
  GemCount = store.GetInt(kCounterKey, 1) * kPerVisit;
  if (GemTxt) GemTxt->text = std::to_string(GemCount);
  StartSequence("opening", opening());
}

void WelcomeBack::Show() { gameObject()->SetActive(true); }

Sequence WelcomeBack::opening() {
  co_await WaitForSeconds(1);
  if (GiftBox) GiftBox->SetTrigger("GifOpen");
  if (GifOpen) GifOpen->Play();
  co_await WaitForSeconds(0.7);
  if (GifBurst) GifBurst->Play();
  co_await WaitForSeconds(0.2);
  if (Gift_Give) Tween::Scale(Gift_Give.get(), 1.5f, 0.3f);
  co_await WaitForSeconds(0.32);
  if (AllBtns) AllBtns->SetActive(true);
}

// Paid once: a press (or a video's reward) while the panel closes changes nothing.
void WelcomeBack::CollectClick() {
  if (IsInvoking("close")) return;
  if (CoinGen) CoinGen->SetActive(true);
  close(5, 1);
}

void WelcomeBack::Claim2X() {
  if (IsInvoking("close")) return;
  if (CoinGen) CoinGen->SetActive(true);
  GemCount *= 2;
  if (GemTxt) GemTxt->text = std::to_string(GemCount);
  close(5, 2);
}

// The amount shown is paid in coins when the gift is collected: the visit's amount, doubled or not.
void WelcomeBack::close(float after, int multiplier) {
  Payouts::Pay("WelcomeBack", GemCount / multiplier, multiplier);
  KeyValueStore& store = Prefs::Current();
  store.SetInt(kCounterKey, store.GetInt(kCounterKey, 1) + 1);
  if (AllBtns) AllBtns->SetActive(false);
  if (_DayControler) _DayControler->ResetTimer();
  Invoke("close", after, [this] { gameObject()->SetActive(false); });
}

AISLE_REGISTER_COMPONENT(WelcomeBack)
AISLE_SCENE_METHOD(WelcomeBack, CollectClick)
AISLE_SCENE_METHOD(WelcomeBack, Claim2X)
AISLE_SCENE_METHOD(WelcomeBack, Show)

}  // namespace game
