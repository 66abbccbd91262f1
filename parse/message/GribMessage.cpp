/*
 * Holds one decoded grid and answers value lookups by position. Both public lookups go through
 * ReadAtPlace, which has the geometry turn a position into a fractional row and column and then
 * calls the chosen reader. Grid points are fetched through At, which settles indices beyond the
 * edges, so the interpolation code can ask for neighbours without bounds checks of its own. Smooth
 * interpolation gives way to a weighted mean near missing points.
 */
#include "parse/message/GribMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarvo::parse {

namespace {

// Catmull-Rom spline between p1 (t = 0) and p2 (t = 1).
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  // The curve passes through p1 and p2 but may overshoot them: samples 0, 1, 1, 0 give 1.125 at t
  // = 0.5. Interpolated values can therefore lie outside the range of the data.
  return p1 + 0.5f * t * ((p2 - p0) + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) + t * t * (3.0f * (p1 - p2) + p3 - p0));
}

}  // namespace

GribMessage::GribMessage(uint64_t meteoId, const GribRegion& region, const CompoundTime& time, float* values,
                         int32_t rows, int32_t columns, int32_t lonStep, int32_t latStep)
    : meteoId_(meteoId),
      region_(region),
      time_(time),
      rows_(rows),
      columns_(columns),
      lonStep_(lonStep),
      latStep_(latStep),
      values_(values),
      ownedValues_(values),
      geometry_(region, rows, columns, lonStep, latStep) {}

// Frees the array given to the constructor, which must come from malloc or its relatives, or be
// null. SetValues changes only values_, so an array passed there is not freed here and must stay
// alive while it is in use.
GribMessage::~GribMessage() { std::free(ownedValues_); }

bool GribMessage::GridPosition(int32_t latitude, int32_t longitude, double& row, double& column) const {
  return values_ != nullptr && geometry_.Locate(latitude, longitude, row, column);
}

float GribMessage::At(int64_t row, int64_t column) const {
  row = std::clamp<int64_t>(row, 0, rows_ - 1);
  // The second remainder is for negative columns, where % gives a negative result: with 360
  // columns, -1 becomes 359 and 360 becomes 0. Rows have no such wrap and repeat the edge row.
  if (column < 0 || column >= columns_) {
    // A grid that closes the circle continues at its other edge; any other
    // grid repeats its edge columns.
    column = geometry_.ClosesCircle() ? ((column % columns_) + columns_) % columns_ : std::clamp<int64_t>(column, 0, columns_ - 1);
  }
  return values_[row * columns_ + column];
}

int32_t GribMessage::ReadAtPlace(int32_t latitude, int32_t longitude, float* out,
                                 float (GribMessage::*read)(double row, double column) const) const {
  *out = 0.0f;
  double row = 0;
  double column = 0;
  // Also taken when the message has no values, so the readers may use the array unchecked.
  if (!GridPosition(latitude, longitude, row, column)) {
    return 0;
  }
  *out = (this->*read)(row, column);
  return 1;
}

int32_t GribMessage::CellValue(int32_t latitude, int32_t longitude, float* out) const {
  return ReadAtPlace(latitude, longitude, out, &GribMessage::Nearest);
}

int32_t GribMessage::InterpolatedValue(int32_t latitude, int32_t longitude, float* out) const {
  return ReadAtPlace(latitude, longitude, out, &GribMessage::Interpolate);
}

float GribMessage::Interpolate(double row, double column) const {
  const int64_t row0 = static_cast<int64_t>(std::floor(row));
  const int64_t column0 = static_cast<int64_t>(std::floor(column));
  // The closest point decides whether there is a value at all. If it is missing, the missing value
  // is the answer, and the lookup still returns 1 because the position is inside the grid.
  const float nearest = At(std::llround(row), std::llround(column));
  if (zarvo::IsMissingValue(nearest)) {
    return zarvo::kMissingValue;
  }
  float samples[4][4];
  bool anyMissing = false;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      samples[i][j] = At(row0 - 1 + i, column0 - 1 + j);
      anyMissing = anyMissing || zarvo::IsMissingValue(samples[i][j]);
    }
  }
  // One missing point among the sixteen is enough to leave the spline, since it would enter the
  // sum as if it were a real number.
  if (anyMissing) {
    return InterpolateValidOnly(row, column);
  }
  const float ty = static_cast<float>(row - static_cast<double>(row0));
  const float tx = static_cast<float>(column - static_cast<double>(column0));
  float columnValues[4];
  // Four splines down the columns at the same row fraction, then one across their results.
  for (int j = 0; j < 4; ++j) {
    columnValues[j] = CatmullRom(samples[0][j], samples[1][j], samples[2][j], samples[3][j], ty);
  }
  return CatmullRom(columnValues[0], columnValues[1], columnValues[2], columnValues[3], tx);
}

// Bilinear weights of the surrounding cell, renormalised over the corners
// that hold a value; the nearest corner holds one (the caller checked), so
// the sum of weights never vanishes unless the position sits on it.
float GribMessage::InterpolateValidOnly(double row, double column) const {
  const int64_t row0 = static_cast<int64_t>(std::floor(row));
  const int64_t column0 = static_cast<int64_t>(std::floor(column));
  const double ty = row - static_cast<double>(row0);
  const double tx = column - static_cast<double>(column0);
  double sum = 0;
  double weights = 0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const float value = At(row0 + i, column0 + j);
      // With ty = tx = 0.25 the weights are 0.5625, 0.1875, 0.1875 and 0.0625. If the last corner
      // is missing and the others hold 10, 20 and 30, the result is 15 / 0.9375 = 16.
      const double weight = (i ? ty : 1 - ty) * (j ? tx : 1 - tx);
      if (!zarvo::IsMissingValue(value) && weight > 0) {
        sum += weight * value;
        weights += weight;
      }
    }
  }
  if (weights <= 0) {
    return At(std::llround(row), std::llround(column));
  }
  return static_cast<float>(sum / weights);
}

// The message takes over the values array and frees it when the last reference goes.
std::shared_ptr<IGribMessage> IGribMessageFactoryImpl::Create(uint64_t meteoId, const GribRegion& region,
                                                              const CompoundTime& time, float* values, int32_t rows,
                                                              int32_t columns, int32_t lonStep, int32_t latStep) {
  return std::make_shared<GribMessage>(meteoId, region, time, values, rows, columns, lonStep, latStep);
}

}  // namespace zarvo::parse
