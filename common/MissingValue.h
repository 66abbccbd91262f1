#ifndef ZARVO_COMMON_MISSING_VALUE_H
#define ZARVO_COMMON_MISSING_VALUE_H

namespace zarvo {

// The value of a grid point without data, in every decoded grid the reader
// hands out and the engine draws.
constexpr float kMissingValue = 9.999e20f;

// True for the missing value, also after it went through a double or a
// product of float arithmetic that moved it by a few units in the last place.
constexpr bool IsMissingValue(float value) { return value > 9.9989e20f && value < 9.9991e20f; }

}  // namespace zarvo

#endif
