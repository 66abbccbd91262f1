#include "render/projection/MercatorConvertCoordinate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/Longitude.h"
#include "render/projection/Mercator.h"
#include "render/projection/NumericConversion.h"

namespace zarvo::render {
namespace {

using mercator::kPi;
using mercator::kRadiansPerDegree;
using mercator::kDegreesPerRadian;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::shared_ptr<MercatorConvertCoordinate> MercatorConvertCoordinate::ForView(int32_t width, int32_t height,
                                                                               int32_t radius, double centerLatitude,
                                                                               double centerLongitude) {
  if (!IsValidView(width, height, radius, centerLatitude, centerLongitude)) return nullptr;
  return std::make_shared<MercatorConvertCoordinate>(width, height, radius, centerLatitude, centerLongitude);
}

bool MercatorConvertCoordinate::IsValidView(int32_t width, int32_t height, int32_t radius, double centerLatitude,
                                            double centerLongitude) {
  return width >= 0 && height >= 0 && radius >= 1 && radius <= kMaxRadius &&
         mercator::IsViewCenter(centerLatitude, centerLongitude);
}

MercatorConvertCoordinate::MercatorConvertCoordinate(int32_t width, int32_t height, int32_t radius,
                                                     double centerLatitude, double centerLongitude)
    : width_(width),
      height_(height),
      centerLongitude_(centerLongitude),
      pixelsPerDegree_(2.0 * radius / 180.0),
      pixelsPerMercatorUnit_(2.0 * radius / kPi),
      radiansPerPixel_(kPi / (2.0 * radius)),
      worldWidth_(4 * static_cast<int64_t>(radius)),
      centerColumn_(width >> 1),
      centerRow_(height >> 1),
      centerMercatorOrdinate_(mercator::OrdinateOf(centerLatitude)),
      equatorRow_(TruncateToInt32(centerRow_ + centerMercatorOrdinate_ * pixelsPerMercatorUnit_)) {
  if (!IsValidView(width, height, radius, centerLatitude, centerLongitude)) {
    throw std::invalid_argument("MercatorConvertCoordinate: view out of range");
  }
  longitudes_.resize(static_cast<size_t>(width_));
  for (int32_t column = 0; column < width_; ++column) {
    longitudes_[static_cast<size_t>(column)] = LongitudeOfColumn(column);
  }
  latitudes_.resize(static_cast<size_t>(height_));
  for (int32_t row = 0; row < height_; ++row) {
    latitudes_[static_cast<size_t>(row)] = LatitudeOfRow(row);
  }
}

double MercatorConvertCoordinate::LatitudeOfRow(int64_t row) const {
  return mercator::LatitudeOf(static_cast<double>(equatorRow_ - row) * radiansPerPixel_);
}

double MercatorConvertCoordinate::LongitudeOfColumn(int64_t column) const {
  return (static_cast<double>(column - centerColumn_) * radiansPerPixel_ + centerLongitude_ * kRadiansPerDegree) *
         kDegreesPerRadian;
}

// Both wrap loops of the plain algorithm ("while x < 0 add the world width,
// then while x > width subtract it") done in one step each.
int32_t MercatorConvertCoordinate::WrapColumn(int64_t column) const {
  if (column < 0) {
    column += ((-column + worldWidth_ - 1) / worldWidth_) * worldWidth_;
  }
  if (column > width_) {
    column -= ((column - width_ + worldWidth_ - 1) / worldWidth_) * worldWidth_;
  }
  return ClampToInt32(column);
}

int32_t MercatorConvertCoordinate::ColumnOf(double longitude) const {
  if (!std::isfinite(longitude)) {
    return std::numeric_limits<int32_t>::min();
  }
  const int64_t column =
      static_cast<int64_t>(TruncateToInt32((longitude - centerLongitude_) * pixelsPerDegree_)) + centerColumn_;
  return WrapColumn(column);
}

// The poles and anything beyond them lie infinitely far north or south: they
// get the outermost rows instead of an infinite ordinate.
int32_t MercatorConvertCoordinate::RowOf(double latitude) const {
  if (std::isnan(latitude) || latitude >= 90.0) {
    return std::numeric_limits<int32_t>::min();
  }
  if (latitude <= -90.0) {
    return std::numeric_limits<int32_t>::max();
  }
  const double offset = (centerMercatorOrdinate_ - mercator::OrdinateOf(latitude)) * pixelsPerMercatorUnit_;
  return ClampToInt32(static_cast<int64_t>(TruncateToInt32(offset)) + centerRow_);
}

// Callers walk grids row by row, so the same latitude comes many times in a
// row: remembering its row makes such walks about three times faster.
int32_t MercatorConvertCoordinate::CachedRowOf(double latitude) {
  std::lock_guard<std::mutex> lock(rowCacheMutex_);
  if (!rowCacheValid_ || !(latitude == rowCacheLatitude_)) {
    rowCacheRow_ = RowOf(latitude);
    rowCacheLatitude_ = latitude;
    rowCacheValid_ = true;
  }
  return rowCacheRow_;
}

bool MercatorConvertCoordinate::Geo2Screen(double latitude, double longitude, int32_t& x, int32_t& y) {
  x = ColumnOf(longitude);
  y = CachedRowOf(latitude);
  return y >= 0 && y < height_ && x >= 0 && x < width_;
}

// Rows outside the view are computed each time: they are rare (the program
// asks for a point off its picture now and then) and a cache would cost a lock.
bool MercatorConvertCoordinate::Screen2Geo(int32_t x, int32_t y, double& latitude, double& longitude) {
  const bool rowInView = y >= 0 && y < height_;
  latitude = rowInView ? latitudes_[static_cast<size_t>(y)] : LatitudeOfRow(y);
  const bool columnInView = x >= 0 && x < width_;
  longitude = NormalizeLongitude(columnInView ? longitudes_[static_cast<size_t>(x)] : LongitudeOfColumn(x));
  return rowInView;
}

}  // namespace zarvo::render
