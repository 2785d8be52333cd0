/*
 * Keeps a visible pile of banknotes and a counter text in step with an integer amount. Action only
 * changes totalCash; on later frames Update moves the text towards it, and the AdjustHandCash
 * sequence adds or removes notes until their number fits. Notes come from a pool: getCash takes
 * one out, an animation shows it, and removal ends in putBack, except for notes dropped from the
 * bottom, which stay out. AllPooledCash, poolPlaces_ and freeNotes_ describe the same pool by
 * index and must stay in agreement.
 */
#include "pickups/cash_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "game_flow/game_manager.h"
#include "pickups/pickable_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/maths/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text_label.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "runner/player_movement.h"

namespace game {

using namespace platform;

namespace {

// Keeps a product or a sum inside the int range instead of wrapping round to a negative amount.
int saturate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// The operands are widened to 64 bits before the arithmetic, so saturate sees the true result:
// 2,000,000,000 times 2 is 4,000,000,000 and comes back as 2,147,483,647. Widening also covers
// INT_MIN divided by -1, which would overflow an int.
int ApplyMath(MathTypes type, int amount, int value) {
  switch (type) {
    case MathTypes::AddCash:
      return saturate(static_cast<long long>(amount) + value);
    case MathTypes::SubtructCash:
      return saturate(static_cast<long long>(amount) - value);
    case MathTypes::MultiplayCash:
      return saturate(static_cast<long long>(amount) * value);
    case MathTypes::DivideCash:
      return value == 0 ? 0 : saturate(static_cast<long long>(amount) / value);
  }
  return amount;
}

void cashObj::Reflect(FieldVisitor& v) {
  v("obj", obj);
  v("rigidbody", rigidbody);
  v("collider", collider);
}

void CashController::Reflect(FieldVisitor& v) {
  v("CashPrefeb", CashPrefeb);
  v("speed", speed);
  v("AllCash", AllCash);
  v("DesireCashInHand", DesireCashInHand);
  v("TotalCashObjOnHand", TotalCashObjOnHand);
  v("totalCash", totalCash);
  v("tempCash", tempCash);
  v("cashTxt", cashTxt);
  v("CashOffest", CashOffest);
  v("Ratio", Ratio);
  v("BC", BC);
  v("t", t);
  v("rows", rows);
  v("col", col);
  v("rowDist", rowDist);
  v("colDist", colDist);
  v("HeightPerCash", HeightPerCash);
  v("MaxCashLimit", MaxCashLimit);
  v("CanAim", CanAim);
  v("ApplyForce", ApplyForce);
  v("throwPosition", throwPosition);
  v("IsBettitng", IsBettitng);
  v("RemoveFromBottom", RemoveFromBottom);
  v("ScaleBehavior", ScaleBehavior);
  v("_CashScale", _CashScale);
  v("BottomPosition", BottomPosition);
  v("AllPooledCash", AllPooledCash);
  v("totalPoolCash", totalPoolCash);
}

// Fills the pool up to MaxCashLimit. poolPlaces_ and freeNotes_ are not reflected, so they are
// rebuilt from AllPooledCash first; only the shortfall is then made.
void CashController::Awake() {
  // A copied pile comes with its notes: those that are inactive are free.
  for (size_t i = 0; i < AllPooledCash.size(); ++i) {
    const GameObject* note = AllPooledCash[i].get();
    if (!note) continue;
    keepPlace(note, static_cast<int>(i));
    if (!note->activeSelf()) freeNotes_.push_back(static_cast<int>(i));
  }
  // std::greater turns the heap upside down, so the lowest free place is on top. Each later push
  // and pop must use the same comparison.
  std::make_heap(freeNotes_.begin(), freeNotes_.end(), std::greater<>());
  if (!CashPrefeb) return;
  AllCash.reserve(static_cast<size_t>(std::max(MaxCashLimit, 0)));
  AllPooledCash.reserve(static_cast<size_t>(std::max(MaxCashLimit, 0)));
  poolPlaces_.reserve(static_cast<size_t>(std::max(MaxCashLimit, 0)));
  freeNotes_.reserve(static_cast<size_t>(std::max(MaxCashLimit, 0)));
  if (totalPoolCash < MaxCashLimit) world().MakeRoomForCopies(*CashPrefeb, static_cast<size_t>(MaxCashLimit - totalPoolCash));
  // The notes are copies of one note, made one after the other.
  Content::TreeCopies notes(world());
  while (totalPoolCash < MaxCashLimit) {
    // A failed copy leaves totalPoolCash unchanged, so without the break this loop would not end.
    if (!makeNote(&notes)) break;
    // makeNote has just raised the count, so the new note's index is one less. This relies on
    // totalPoolCash matching the size of AllPooledCash.
    freeNotes_.push_back(totalPoolCash - 1);
    std::push_heap(freeNotes_.begin(), freeNotes_.end(), std::greater<>());
  }
}

void CashController::OnEnable() {
  // Stops a sequence left from an earlier enable; two running at once would both add and remove
  // notes.
  StopSequence(routine);
  PickableManager::setInstance();
  routine = StartSequence(AdjustHandCash());
}

void CashController::OnDisable() { StopSequence(routine); }

void CashController::Reset(int defaultCash) {
  // Both amounts are set alike, so Update has nothing to count. The note count goes to 0 while
  // AllCash is left alone, which is why the pile must not hold notes at this point.
  totalCash = defaultCash;
  tempCash = defaultCash;
  DesireCashInHand = 0;
  TotalCashObjOnHand = 0;
  showAmount(defaultCash);
  IsBettitng = false;
  RemoveFromBottom = false;
  BC = GetComponent<BoxCollider>();
}

void CashController::Action(MathTypes type, int value) {
  totalCash = ApplyMath(type, totalCash, value);
  if (totalCash > 0) return;
  GameManager* manager = GameManager::Instance();
  PlayerMovement* player = manager ? manager->Player.get() : nullptr;
  // The fail sequence is started on the game manager, not on this pile.
  if (manager && player) manager->StartSequence(player->OnFail());
}

void CashController::showAmount(int amount) {
  if (cashTxt) cashTxt->text = "$" + std::to_string(amount);
}

// Counts the text from tempCash to totalCash in about a third of a second. Halfway from 100 to 160
// it reads $130. When t reaches 1, tempCash takes over the total and t returns to 0, ready for the
// next change.
void CashController::Update() {
  if (!cashTxt || tempCash == totalCash || t > 1) return;
  // Action can leave the amount negative; it is raised to 0 here, before it is used as the end of
  // the count.
  if (totalCash < 0) totalCash = 0;
  t += 3 * Time::deltaTime();
  const float shown = static_cast<float>(tempCash) + static_cast<float>(totalCash - tempCash) * std::min(t, 1.0f);
  // A float holds a large pile only roughly (INT_MAX reads as 2^31): the amount shown is kept
  // between the two amounts, where an int holds it.
  const double low = std::min(tempCash, totalCash), high = std::max(tempCash, totalCash);
  showAmount(static_cast<int>(std::clamp(static_cast<double>(std::nearbyint(shown)), low, high)));
  if (t >= 1) {
    tempCash = totalCash;
    showAmount(tempCash);
    t = 0;
  }
}

// Runs for as long as the pile is enabled, comparing the notes on hand with the number wanted and
// closing the gap in batches.
Sequence CashController::AdjustHandCash() {
  while (true) {
    // Half the grid's width and depth, which addNote subtracts to centre the pile: 3 rows at 0.3
    // apart give 0.3. It is worked out on each pass, so changes to the grid reach notes added
    // later.
    CashOffest.x = static_cast<float>(std::max(rows - 1, 0)) * rowDist * 0.5f;
    CashOffest.z = static_cast<float>(std::max(col - 1, 0)) * colDist * 0.5f;
    // Integer division drops the remainder: 23 cash at a Ratio of 5 is 4 notes. A Ratio of 0 or
    // less gives an empty pile instead of a division by zero.
    DesireCashInHand = std::clamp(Ratio > 0 ? totalCash / Ratio : 0, 0, MaxCashLimit);
    if (TotalCashObjOnHand == DesireCashInHand) {
      co_await NextFrame();
    } else if (TotalCashObjOnHand < DesireCashInHand) {
      // The batch grows with the frame time, so slow frames don't slow the pile down: at speed 1,
      // a frame of 0.05 s adds ceil(2.5) = 3 notes. Removal below divides by 0.01 and so takes
      // larger batches.
      const int n = static_cast<int>(std::ceil(Time::deltaTime() * speed / 0.02f));
      for (int i = 0; i < n && TotalCashObjOnHand < DesireCashInHand; ++i) addNote();
      co_await WaitForSeconds(0.02f);
    } else {
      const int n = static_cast<int>(std::ceil(Time::deltaTime() * speed / 0.01f));
      for (int i = 0; i < n && TotalCashObjOnHand > DesireCashInHand; ++i) removeNote();
      co_await WaitForSeconds(0.01f);
    }
  }
}

void CashController::addNote() {
  GameObject* note = getCash();
  if (!note) {
    ++TotalCashObjOnHand;  // no note template: count the note so the pile still settles
    return;
  }
  note->SetActive(true);
  const int k = TotalCashObjOnHand;
  // At least 1 each, since both are used as divisors below.
  const int across = std::max(rows, 1), along = std::max(col, 1);
  const float r1 = Random::Range(-0.2f, 0.2f), r2 = Random::Range(-0.5f, 0.8f);
  // The layer is k divided by the cells per layer: on a 2 x 3 grid, note 7 lies on layer 1, one
  // HeightPerCash up. The random shifts are small, at most 0.02 across and 0.08 along, so the pile
  // looks loosely stacked.
  note->transform()->setLocalPosition(Vec3(r1 / 10 + rowDist * static_cast<float>(k % across) - CashOffest.x,
                                           HeightPerCash * static_cast<float>(k / (across * along)),
                                           r2 / 10 + colDist * static_cast<float>(k % along) - CashOffest.z));
  note->transform()->setLocalRotation(math::Euler(0, static_cast<float>(Random::Range(80, 100)), 0));
  AllCash.emplace_back(note);
  ++TotalCashObjOnHand;
  if (CanAim) {
    // The flight starts at throwPosition, else at the player's own pile. With neither, start and
    // end are the same point and the note just grows in place.
    Transform* from = throwPosition.get();
    if (!from) {
      GameManager* manager = GameManager::Instance();
      PlayerMovement* player = manager ? manager->Player.get() : nullptr;
      if (player && player->_CashController) from = player->_CashController->transform();
    }
    const Vec3 start = from ? from->position() : note->transform()->position();
    StartSequence(AimAnim(note, start, note->transform()->position(), 0, 1));
  } else {
    StartSequence(scale(note, 0, 1, false));
  }
}

void CashController::removeNote() {
  // The count can exceed the list when addNote counted notes without a template; with no real
  // notes left it drops straight to 0.
  if (AllCash.empty()) {
    TotalCashObjOnHand = 0;
    return;
  }
  // AllCash is ordered oldest first, so the front is the bottom of the pile and the back is its
  // top. The reference is copied out before the erase, which invalidates the iterator.
  auto it = RemoveFromBottom ? AllCash.begin() : AllCash.end() - 1;
  Ref<GameObject> note = *it;
  AllCash.erase(it);
  --TotalCashObjOnHand;
  if (!note) return;
  if (IsBettitng || ApplyForce) {
    StartSequence(scale(note, 1, 0, true));
  } else {
    StartSequence(DropCash(note));
  }
}

GameObject* CashController::getCash() {
  // Takes the lowest free place whose note still exists and is inactive. Other places popped on
  // the way are discarded; a note that is active now gets its place back through putBack.
  while (!freeNotes_.empty()) {
    std::pop_heap(freeNotes_.begin(), freeNotes_.end(), std::greater<>());
    GameObject* note = AllPooledCash[static_cast<size_t>(freeNotes_.back())].get();
    freeNotes_.pop_back();
    if (note && !note->activeSelf()) {
      note->transform()->setLocalScale(Vec3(1, 1, 1));
      return note;
    }
  }
  return makeNote();
}

// A new note at the end of the pool, inactive, at full scale.
GameObject* CashController::makeNote(Content::TreeCopies* notes) {
  if (!CashPrefeb) return nullptr;
  GameObject* note = notes ? notes->Instantiate(*CashPrefeb, transform()) : Instantiate(CashPrefeb.get(), transform());
  if (!note) return nullptr;
  note->SetActive(false);
  note->transform()->setLocalScale(Vec3(1, 1, 1));
  // The place is read before the note is appended, so it equals the index the note is about to
  // get.
  keepPlace(note, static_cast<int>(AllPooledCash.size()));
  AllPooledCash.emplace_back(note);
  ++totalPoolCash;
  return note;
}

// Deactivates a note that has left the pile: it is free again.
void CashController::putBack(GameObject* note) {
  // An inactive note is already free; pushing its place again would list it twice in the heap.
  if (!note->activeSelf()) return;
  note->SetActive(false);
  if (const PoolPlace* kept = placeOf(note)) {
    freeNotes_.push_back(kept->place);
    std::push_heap(freeNotes_.begin(), freeNotes_.end(), std::greater<>());
  }
}

void CashController::keepPlace(const GameObject* note, int place) {
  // std::less gives a total order even for pointers to unrelated objects, which the plain operator
  // does not promise. A note with a higher address than the last entry can be appended without a
  // search.
  if (poolPlaces_.empty() || std::less<>()(poolPlaces_.back().note, note)) {
    poolPlaces_.push_back(PoolPlace{note, place});
    return;
  }
  auto at = std::lower_bound(poolPlaces_.begin(), poolPlaces_.end(), note,
                             [](const PoolPlace& kept, const GameObject* n) { return std::less<>()(kept.note, n); });
  // The search cannot run off the end here, because the last entry's address is not below this
  // note's.
  if (at->note != note) poolPlaces_.insert(at, PoolPlace{note, place});
}

const CashController::PoolPlace* CashController::placeOf(const GameObject* note) const {
  auto at = std::lower_bound(poolPlaces_.begin(), poolPlaces_.end(), note,
                             [](const PoolPlace& kept, const GameObject* n) { return std::less<>()(kept.note, n); });
  return at != poolPlaces_.end() && at->note == note ? &*at : nullptr;
}

// Without curve keys the progress is used as it is, giving a linear animation.
float CashController::curve(float p) const { return ScaleBehavior.keys.empty() ? p : ScaleBehavior.Evaluate(p); }

// Scales a note from init to final over about half a second, relative to the scale it had at the
// start. With canDestroy it waits one more second and then returns the note to the pool.
Sequence CashController::scale(Ref<GameObject> note, float init, float final, bool canDestroy) {
  if (!note) co_return;
  Transform* shape = note->transform();  // the note's own for its whole life, looked up once
  const Vec3 S = shape->localScale();
  float p = 0;
  // The note is tested again after each wait, before shape is used, since it may have been
  // destroyed in between.
  while (p < 1 && note) {
    p += 2 * Time::deltaTime();
    const float c = curve(p);
    const Vec3 target = final * _CashScale;
    shape->setLocalScale(Vec3(S.x * (init + (target.x - init) * c), S.y * (init + (target.y - init) * c),
                              S.z * (init + (target.z - init) * c)));
    co_await NextFrame();
  }
  if (canDestroy) {
    co_await WaitForSeconds(1);
    if (note) putBack(note.get());
  }
}

// Grows a note while it flies between two world positions. Both ends are fixed when the flight
// begins, so a pile that moves meanwhile does not shift the target.
Sequence CashController::AimAnim(Ref<GameObject> note, Vec3 from, Vec3 to, float init, float final) {
  if (!note) co_return;
  cashObj* parts = note->GetComponent<cashObj>();
  Transform* shape = note->transform();  // the note's own for its whole life, looked up once
  const Vec3 S = shape->localScale();
  float p = 0;
  if (parts && parts->collider) parts->collider->isTrigger = false;
  while (p < 1 && note) {
    p += 2 * Time::deltaTime();
    const float c = curve(p);
    const Vec3 target = final * _CashScale;
    shape->setLocalScale(Vec3(S.x * (init + (target.x - init) * c), S.y * (init + (target.y - init) * c),
                              S.z * (init + (target.z - init) * c)));
    Transform* model = (parts && parts->obj) ? parts->obj->transform() : shape;
    // Progress is capped at 1, so the last step lands exactly on the target even when a long frame
    // overshoots.
    model->setPosition(from + (to - from) * std::min(p, 1.0f));
    co_await NextFrame();
  }
  if (ApplyForce && note && parts && parts->rigidbody) {
    Ref<Rigidbody> body = parts->rigidbody;
    // The body is left to physics for a two-second upward toss, then made kinematic again.
    body->isKinematic = false;
    body->AddForce(Vec3(0, 5, 0), ForceMode::Impulse);
    co_await WaitForSeconds(2);
    if (body) body->isKinematic = true;
  }
}

Sequence CashController::DropCash(Ref<GameObject> note) {
  if (!note) co_return;
  // Detached first, so the falling note no longer follows the pile's movement.
  note->transform()->SetParent(nullptr);
  Ref<Rigidbody> body = note->AddComponent<Rigidbody>();
  Ref<BoxCollider> box = note->AddComponent<BoxCollider>();
  box->size = Vec3(0.3f, 0.05f, 0.5f);
  // A note from the top is tossed up and, a second later, goes back under the pile and into the
  // pool. Its temporary body and box are removed first, so they are gone before getCash can hand
  // it out again.
  if (!RemoveFromBottom) {
    body->AddForce(Vec3(0, 5, 0), ForceMode::Impulse);
    co_await WaitForSeconds(1);
    if (!note) co_return;
    note->transform()->SetParent(transform(), false);
    if (body) DestroyImmediate(body.get());
    if (box) DestroyImmediate(box.get());
    putBack(note.get());
  } else {
    // A note from the bottom stays in the world where it came to lie: it loses its body and box
    // but is not put back, so the pool has one free note fewer. Its height on leaving is kept in
    // BottomPosition.
    BottomPosition = note->transform()->position().y;
    co_await WaitForSeconds(2);
    if (body) DestroyImmediate(body.get());
    if (box) DestroyImmediate(box.get());
  }
}

AISLE_REGISTER_COMPONENT(cashObj)
AISLE_REGISTER_COMPONENT(CashController)

}  // namespace game
