#ifndef ZARVO_CLOUD_DIME_OPTIONS_H
#define ZARVO_CLOUD_DIME_OPTIONS_H

#include <cstddef>
#include <string>

namespace zarvo {

// Longest options field a DIME record can carry (its length is 16 bits).
constexpr size_t kMaxDimeOptionsLength = 0xFFFF;

// The file name that a DIME record's options field carries, as the service
// writes it: one option element of a 2-byte type, a 2-byte big-endian name
// length and the name, which a NUL may end early. Every read stays inside the
// `length` bytes of the field. Empty when the field is shorter than the
// element's header or ends before the name does without a NUL (unterminated).
std::string DimeOptionName(const char* options, size_t length);

}  // namespace zarvo

#endif
