#ifndef ZARVO_RENDER_TESTS_PACKED_COLOR_H
#define ZARVO_RENDER_TESTS_PACKED_COLOR_H

// Colours as the tests of the C interface give and read them.

#include <cstdint>
#include <cstring>
#include <ostream>

namespace zarvo::render::testing_support {

// A colour as the C interface takes it: the bytes r, g, b, a in this order in
// memory.
inline int Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  int packed = 0;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

// A pixel's colour without its alpha.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace zarvo::render::testing_support

#endif
