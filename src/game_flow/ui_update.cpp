/*
 * Counts the coin label from the last settled value to the new target. Both values belong to the
 * World and are shared by its counters, while the delay, the progress and the last number shown
 * belong to each counter. Finishing a count stores the target as the settled value, which stops
 * further updates until the target changes.
 */
#include "game_flow/ui_update.h"

#include <algorithm>

#include "game_flow/game_data.h"
#include "platform/core/fields.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/maths/math.h"
#include "platform/ui/ui_graphics.h"

namespace game {

using namespace platform;

namespace {

struct CounterValues : WorldSystem {
  explicit CounterValues(World&) {}
  int oldvalue = 0;
  int newValue = 0;
};

}  // namespace

int& UIUpdate::oldvalue() { return World::Current().system<CounterValues>().oldvalue; }
int& UIUpdate::newValue() { return World::Current().system<CounterValues>().newValue; }

void UIUpdate::Reflect(FieldVisitor& v) {
  v("Text", Text);
  v("Delay", Delay);
  v("Speed", Speed);
  v("threshold", threshold);
}

void UIUpdate::OnEnable() {
  show(GameData::Coins());
  d = Delay;
}

void UIUpdate::Update() {
  const int target = newValue();
  if (target == oldvalue()) return;
  if (d > 0) {
    d -= Time::deltaTime();
    return;
  }
  if (t > 1) return;
  t += Time::deltaTime();
  // The count runs for one second of t; with Speed 2 the value reaches the target at half of it.
  a = static_cast<int>(math::Lerp(static_cast<float>(oldvalue()), static_cast<float>(target), t * Speed));
  // With a threshold of 50 and 100 on the label, the next refresh comes at 151 or more.
  if (a - lastVisible > threshold) show(a);
  if (t >= 1) {
    t = 0;
    oldvalue() = target;
    show(target);
    d = Delay;
  }
}

void UIUpdate::show(int value) {
  if (Text) Text->text = GameData::Sortrn(static_cast<float>(value));
  lastVisible = value;
}

AISLE_REGISTER_COMPONENT(UIUpdate)

}  // namespace game
