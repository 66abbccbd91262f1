#ifndef ZARVO_RENDER_NUMERIC_CONVERSION_H
#define ZARVO_RENDER_NUMERIC_CONVERSION_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace zarvo::render {

// Truncates toward zero like a C cast, but defined for every input: NaN gives
// INT32_MIN (what the processor's own conversion yields) and values beyond the
// range saturate, so pole latitudes and stray values never reach undefined
// behaviour.
inline int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) {
    return std::numeric_limits<int32_t>::min();
  }
  if (value >= 2147483648.0) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= -2147483649.0) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

}  // namespace zarvo::render

#endif
