/*
 * Checks a view's size, radius and centre, and makes a Mercator converter for it. The check comes
 * first because the converter's constructor throws for a view out of range, while callers here get
 * null.
 */
#include "render/projection/ConvertCoordinateFactory.h"

#include "render/projection/MercatorConvertCoordinate.h"

namespace zarvo::render {

std::shared_ptr<IConvertCoordinate> ConvertCoordinateFactory::create(int32_t width, int32_t height, int32_t radius,
                                                                     double centerLatitude, double centerLongitude) {
  if (!MercatorConvertCoordinate::IsValidView(width, height, radius, centerLatitude, centerLongitude)) {
    return nullptr;
  }
  return std::make_shared<MercatorConvertCoordinate>(width, height, radius, centerLatitude, centerLongitude);
}

}  // namespace zarvo::render
