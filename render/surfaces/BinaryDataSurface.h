#ifndef ZARVO_RENDER_BINARY_DATA_SURFACE_H
#define ZARVO_RENDER_BINARY_DATA_SURFACE_H

#include <memory>

#include "core/IBinaryResource.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/surfaces/BaseDataSurface.h"

namespace zarvo::render {

// Draws a raster of the core (depth or altimetry) as a colour field; values
// at or below 0 stay transparent.
class BinaryDataSurface : public BaseDataSurface {
 public:
  // The background and the filter are accepted for the callers' sake and not used.
  BinaryDataSurface(std::shared_ptr<ISurface> background, int32_t filter,
                    std::shared_ptr<core::IBinaryResource> resource, std::shared_ptr<IStyle> style, int32_t width,
                    int32_t height, int32_t radius, double centerLatitude, double centerLongitude, bool multisampled,
                    bool slideShow);
  ~BinaryDataSurface() override;

  void render() override;

 private:
  std::shared_ptr<MercatorConvertCoordinate> converter_;
  std::shared_ptr<core::IBinaryResource> resource_;
};

}  // namespace zarvo::render

#endif
