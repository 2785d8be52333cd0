#pragma once
// SequenceRandom: a shuffle bag of indices. Each cycle hands out every index from 0 to length - 1
// exactly once, in random order; when the bag is empty a new cycle starts (and may begin with the
// index that ended the last one). The dress-up track generator draws its pickup templates from
// one, so the looks of a kind come up without repeats.
//
//   SequenceRandom bag;
//   bag.InitilizeRandom(3);
//   int a = bag.getSequenceRandom(), b = bag.getSequenceRandom(), c = bag.getSequenceRandom();
//   // {a, b, c} == {0, 1, 2}

#include <optional>
#include <vector>

namespace game {

class SequenceRandom {
 public:
  int initlength = 0;
  // The indices not drawn yet in this cycle; absent until the first InitilizeRandom.
  std::optional<std::vector<int>> Rand;

  // A new cycle of 0 .. length - 1.
  void InitilizeRandom(int length);
  // The next index of the cycle, starting a new cycle when this one is spent. A bag of length 0
  // gives 0.
  int getSequenceRandom();
  bool initialised() const { return Rand.has_value(); }
};

}  // namespace game
