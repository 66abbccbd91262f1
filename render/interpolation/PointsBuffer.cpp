/*
 * Turns the value computed for a pixel into two floats, the value and an opacity of 0 or 1, in
 * rows stored bottom-up. Setting or resetting a point first checks that the buffer holds the
 * pixel, then finds its place in the array; a value being set is also held to the bounds and
 * tested against the transparency rules. Bounds therefore have to be set before the points they
 * are meant for.
 */
#include "render/interpolation/PointsBuffer.h"

#include <algorithm>

#include "render/interfaces/MeteoId.h"

namespace zarvo::render {

namespace {
constexpr uint64_t kVisibilityAt10m = ZARVO_METEO_ID_VISIBILITY;
constexpr uint64_t kSurfacePrecipitationRate = ZARVO_METEO_ID_PRECIPITATION_RATE;
constexpr int32_t kMoisture = meteo_type::kMoisture;
constexpr int32_t kMass = meteo_type::kMass;
constexpr int32_t kWaves = meteo_type::kWaves;
// The float thresholds widened, as the moisture scales were tuned with them.
// Rates are millimetres per hour: the rain threshold is the old 0.2 of a
// 3600-per-mm/h scale, so only rates that are practically zero stay clear.
constexpr double kLowestRain = static_cast<double>(0.2f) / 3600.0;
constexpr double kLowestMoisture = static_cast<double>(0.1f);
constexpr double kHighestMoisture = 192.0;
}  // namespace

PointsBuffer::PointsBuffer(uint32_t width, uint32_t height, int32_t meteoType, uint64_t meteoId, bool magnitudes,
                           int32_t topRow)
    : PointsBuffer(nullptr, width, height, meteoType, meteoId, magnitudes, topRow) {}

// owned_ is declared before points_, so it is initialised first, and points_ can take its address.
// The array made here starts zeroed: a pixel never set reads as value 0 with opacity 0.
PointsBuffer::PointsBuffer(float* storage, uint32_t width, uint32_t height, int32_t meteoType, uint64_t meteoId,
                           bool magnitudes, int32_t topRow)
    : owned_(storage != nullptr ? nullptr : new float[static_cast<size_t>(width) * height * 2]()),
      points_(storage != nullptr ? storage : owned_.get()),
      width_(width),
      height_(height),
      topRow_(topRow),
      meteoId_(meteoId),
      meteoType_(meteoType),
      magnitudes_(magnitudes) {}

size_t PointsBuffer::Index(int32_t x, int32_t y) const {
  // The top row held goes to the end of the array: with width 4, height 3 and topRow 10, pixel (1,
  // 10) is at (1 + 2 * 4) * 2 = 18 and pixel (1, 12) at 2. A row not held gives a meaningless
  // index, so callers check Holds first or pass only pixels of the buffer.
  const auto row = static_cast<uint32_t>(int64_t{y} - topRow_);
  return (static_cast<size_t>(x) + static_cast<size_t>(height_ - row - 1) * width_) * 2;
}

bool PointsBuffer::Holds(int32_t x, int32_t y) const {
  const int64_t row = int64_t{y} - topRow_;
  return x >= 0 && row >= 0 && static_cast<uint32_t>(x) < width_ && row < int64_t{height_};
}

void PointsBuffer::ResetPoint(int32_t x, int32_t y) {
  if (!Holds(x, y)) return;
  const size_t i = Index(x, y);
  points_[i] = 0.0f;
  points_[i + 1] = 0.0f;
}

bool PointsBuffer::IsTransparent(double value) const {
  if (value <= 0.0 && !magnitudes_ && meteoId_ != kVisibilityAt10m && meteoType_ != kWaves) return true;
  if (meteoType_ == kMoisture) {
    // A precipitation rate has its own lower limit and no upper one.
    if (meteoId_ == kSurfacePrecipitationRate) return value <= kLowestRain;
    return value <= kLowestMoisture || value > kHighestMoisture;
  }
  return false;
}

void PointsBuffer::SetPoint(int32_t x, int32_t y, double value) {
  if (!Holds(x, y)) return;
  value = std::clamp(value, lowest_, highest_);
  const size_t i = Index(x, y);
  points_[i] = static_cast<float>(value);
  if (meteoType_ == kMass) points_[i] /= 100.0f;  // pascal to hectopascal
  // Judged from the clamped value, not from points_[i], which may already be divided by 100.
  points_[i + 1] = IsTransparent(value) ? 0.0f : 1.0f;
}

}  // namespace zarvo::render
