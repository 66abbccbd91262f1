#ifndef ZARVO_RENDER_COLOR_H
#define ZARVO_RENDER_COLOR_H

#include <cstdint>
#include <cstring>

namespace zarvo::render {

// A colour as the engine stores it: four 8-bit channels red, green, blue, alpha.
struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;

  friend bool operator==(const Color& a, const Color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
  }
  friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
};

// Colours cross the C interface as 32-bit integers whose bytes in memory are
// red, green, blue, alpha (so the integer's value depends on byte order).
inline Color ColorFromInt(int32_t packed) {
  uint8_t bytes[4];
  std::memcpy(bytes, &packed, sizeof bytes);
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

inline int32_t ColorToInt(const Color& color) {
  const uint8_t bytes[4] = {color.red, color.green, color.blue, color.alpha};
  int32_t packed = 0;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

}  // namespace zarvo::render

#endif
