/*
 * Declares the factory that makes a converter for one view; create returns null when the view is
 * out of range.
 */
#ifndef ZARVO_RENDER_CONVERT_COORDINATE_FACTORY_H
#define ZARVO_RENDER_CONVERT_COORDINATE_FACTORY_H

#include "render/interfaces/IConvertCoordinate.h"

namespace zarvo::render {

class ConvertCoordinateFactory final : public IConvertCoordinateFactory {
 public:
  std::shared_ptr<IConvertCoordinate> create(int32_t width, int32_t height, int32_t radius, double centerLatitude,
                                             double centerLongitude) override;
};

}  // namespace zarvo::render

#endif
