#pragma once
// Scaling of a uniform draw r in [0, 1) onto whole numbers between a and b.
#include <cmath>
#include <cstdint>

namespace Shuffle {

// floor((a - b + 1) * r + b), the arithmetic in 64-bit floats on 32-bit operands. With
// a = 0 and b = 5: 4 for r in (0, 0.25], 3 up to 0.5, 2 up to 0.75, 1 above, 5 only at 0.
inline std::int16_t ScaleDraw(std::int16_t a, std::int16_t b, float r) {
  const auto n = static_cast<std::int16_t>(a - b + 1);
  const double x =
      static_cast<double>(static_cast<float>(n)) * static_cast<double>(r) + static_cast<double>(static_cast<float>(b));
  return static_cast<std::int16_t>(std::floor(x));
}

}  // namespace Shuffle
