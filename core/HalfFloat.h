#ifndef ZARVO_CORE_HALF_FLOAT_H
#define ZARVO_CORE_HALF_FLOAT_H

#include <cstdint>

namespace zarvo::core {

// IEEE 754 half precision (binary16) to single precision, exactly.
float HalfToFloat(std::uint16_t half);

}  // namespace zarvo::core

#endif
