/*
 * Draws by removing a random entry from the list of undrawn indices, which is refilled from the
 * remembered length once it runs out.
 */
#include "runner/sequence_random.h"

#include "platform/maths/random.h"

namespace game {

void SequenceRandom::InitilizeRandom(int length) {
  initlength = length;
  Rand.emplace();
  for (int i = 0; i < length; ++i) Rand->push_back(i);
}

int SequenceRandom::getSequenceRandom() {
  if (!Rand || Rand->empty()) InitilizeRandom(initlength);
  // Still empty after a refill when the length is zero or negative, so this keeps the draw off an
  // empty list.
  if (Rand->empty()) return 0;
  const int i = platform::Random::Range(0, static_cast<int>(Rand->size()));
  const int value = (*Rand)[static_cast<size_t>(i)];
  Rand->erase(Rand->begin() + i);
  return value;
}

}  // namespace game
