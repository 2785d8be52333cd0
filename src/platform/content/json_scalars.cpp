#include "platform/content/json_scalars.h"

#include <cmath>
#include <limits>

namespace platform::JsonScalars {

std::optional<int> WholeNumber(std::int64_t n) {
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<int> WholeNumber(std::uint64_t n) {
  if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<int> WholeNumber(double n) {
  // Written so that NaN fails too.
  if (!(n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())) return std::nullopt;
  if (n != std::trunc(n)) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<float> Number(double n) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // A number past the largest float by less than half a step of it still rounds to it: the text
  // "3.4028235e+38" the largest float is written as reads as such a number.
  constexpr double kRoundsToMax = kMax + 0x1p103;
  if (!(std::abs(n) < kRoundsToMax)) return std::nullopt;
  if (std::abs(n) > kMax) return static_cast<float>(std::copysign(kMax, n));
  return static_cast<float>(n);
}

}  // namespace platform::JsonScalars
