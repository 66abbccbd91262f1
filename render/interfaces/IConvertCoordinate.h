#ifndef ZARVO_RENDER_ICONVERT_COORDINATE_H
#define ZARVO_RENDER_ICONVERT_COORDINATE_H

#include <cstdint>
#include <memory>

namespace zarvo::render {

// Converts between geographic positions and pixels of one view (row 0 at the top).
class IConvertCoordinate {
 public:
  virtual ~IConvertCoordinate() = default;
  // True when the row lies inside the view; both outputs are always written.
  virtual bool Screen2Geo(int32_t x, int32_t y, double& latitude, double& longitude) = 0;
  // True when the pixel lies inside the view; both outputs are always written.
  virtual bool Geo2Screen(double latitude, double longitude, int32_t& x, int32_t& y) = 0;
};

class IConvertCoordinateFactory {
 public:
  virtual ~IConvertCoordinateFactory() = default;
  // Empty when the view cannot be converted (see MercatorConvertCoordinate::IsValidView).
  virtual std::shared_ptr<IConvertCoordinate> create(int32_t width, int32_t height, int32_t radius,
                                                     double centerLatitude, double centerLongitude) = 0;
};

}  // namespace zarvo::render

#endif
