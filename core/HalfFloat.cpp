/*
 * Splits a half into sign, exponent and mantissa and rebuilds the value with ldexp.
 */
#include "core/HalfFloat.h"

#include <cmath>
#include <limits>

namespace zarvo::core {

float HalfToFloat(std::uint16_t half) {
  const bool negative = (half & 0x8000U) != 0;
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  float magnitude = 0.0F;
  // Subnormals and zero have no implicit leading bit.
  if (exponent == 0) {
    magnitude = std::ldexp(static_cast<float>(mantissa), -24);
  } else if (exponent == 0x1F) {
    magnitude = mantissa == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
  } else {
    // 0x400 restores the leading bit: 0x3C00 has exponent 15, giving 1024 * 2^-10 = 1.0.
    magnitude = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace zarvo::core
