/*
 * Turns a speed into separate line segments of two vertices each, to be drawn as pairs. build
 * clears the points first, so it can be repeated, then spends one shaft position per mark, largest
 * marks first.
 */
#include "render/drawing/WindBarb.h"

namespace zarvo::render {

namespace {
constexpr int32_t kMaxPennants = 3;
constexpr int32_t kLastPosition = 5;
constexpr float kBarbLength = 3.45f;
constexpr float kBarbDrop = 1.15f;

// Position 0 is the tail at -4 and position 5 lies at 2.25.
float PositionY(int32_t k) { return -4.0f + 1.25f * static_cast<float>(k); }
}  // namespace

void WindBarb::segment(float x1, float y1, float x2, float y2) {
  points_.insert(points_.end(), {x1, y1, x2, y2});
}

void WindBarb::build() {
  points_.clear();
  segment(0.0f, -4.0f, 0.0f, 4.0f);
  segment(0.0f, 4.0f, 1.5f, 1.5f);
  segment(0.0f, 4.0f, -1.5f, 1.5f);
  if (speed_ < 5) return;

  // Whole divisions drop what is under 5: 68 gives one pennant, rest 18, one full barb and one
  // half barb.
  const int32_t pennants = speed_ / 50;
  const int32_t rest = speed_ - 50 * pennants;
  const int32_t fullBarbs = rest / 10;
  const int32_t halfBarbs = (rest - 10 * fullBarbs) / 5;

  const int32_t shownPennants = pennants < kMaxPennants ? pennants : kMaxPennants;
  for (int32_t k = 0; k < shownPennants; ++k) {
    const float y = PositionY(k);
    segment(0.0f, y, -kBarbLength, y - kBarbDrop);
    segment(-kBarbLength, y - kBarbDrop, 0.0f, y - kBarbDrop);
    if (k == 0) segment(0.0f, y - kBarbDrop, 0.0f, y);
  }
  int32_t k = pennants;
  for (int32_t i = 0; i < fullBarbs && k <= kLastPosition; ++i, ++k) {
    const float y = PositionY(k);
    segment(0.0f, y, -kBarbLength, y - kBarbDrop);
  }
  if (halfBarbs > 0 && k <= kLastPosition) {
    const float y = PositionY(k);
    segment(0.0f, y, -kBarbLength / 2.0f, y - kBarbDrop / 2.0f);
  }
}

}  // namespace zarvo::render
