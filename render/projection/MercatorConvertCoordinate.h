#ifndef ZARVO_RENDER_MERCATOR_CONVERT_COORDINATE_H
#define ZARVO_RENDER_MERCATOR_CONVERT_COORDINATE_H

#include <memory>
#include <mutex>
#include <vector>

#include "render/interfaces/IConvertCoordinate.h"

namespace zarvo::render {

// Spherical Mercator between degrees and the pixels of one view whose centre
// shows the given point. The world is 4 x radius pixels wide. The geographic
// coordinate of every column and row is computed once, so converting a pixel
// inside the view costs two table reads.
class MercatorConvertCoordinate final : public IConvertCoordinate {
 public:
  // Largest radius taken: zoom 22, a world of 2^30 pixels, still fits 32 bits.
  static constexpr int32_t kMaxRadius = 1 << 28;

  // A view needs a non-negative size, a radius in 1..kMaxRadius (a radius
  // below 1 makes the world width useless for wrapping, a larger one overflows
  // it) and a finite centre strictly between the poles.
  static bool IsValidView(int32_t width, int32_t height, int32_t radius, double centerLatitude,
                          double centerLongitude);

  // The converter of a view, or null for a view that IsValidView refuses.
  static std::shared_ptr<MercatorConvertCoordinate> ForView(int32_t width, int32_t height, int32_t radius,
                                                            double centerLatitude, double centerLongitude);

  // Throws std::invalid_argument for a view that IsValidView refuses.
  MercatorConvertCoordinate(int32_t width, int32_t height, int32_t radius, double centerLatitude,
                            double centerLongitude);

  bool Screen2Geo(int32_t x, int32_t y, double& latitude, double& longitude) override;
  bool Geo2Screen(double latitude, double longitude, int32_t& x, int32_t& y) override;

 private:
  double LatitudeOfRow(int64_t row) const;
  double LongitudeOfColumn(int64_t column) const;
  int32_t ColumnOf(double longitude) const;
  int32_t RowOf(double latitude) const;
  int32_t CachedRowOf(double latitude);
  int32_t WrapColumn(int64_t column) const;

  const int32_t width_;
  const int32_t height_;
  const double centerLongitude_;
  const double pixelsPerDegree_;
  const double pixelsPerMercatorUnit_;
  const double radiansPerPixel_;
  const int64_t worldWidth_;
  const int32_t centerColumn_;
  const int32_t centerRow_;
  const double centerMercatorOrdinate_;
  const int32_t equatorRow_;
  // Written only in the constructor, then read without a lock.
  std::vector<double> longitudes_;
  std::vector<double> latitudes_;

  // The row of the latitude Geo2Screen converted last (a NaN never matches).
  std::mutex rowCacheMutex_;
  bool rowCacheValid_ = false;
  double rowCacheLatitude_ = 0.0;
  int32_t rowCacheRow_ = 0;
};

}  // namespace zarvo::render

#endif
