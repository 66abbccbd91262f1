/*
 * Samples a raster resource at the pixels of the view and draws the values as a colour field. The
 * render method converts each pixel of the computed region to latitude and longitude, stores the
 * value found there through a PointsBuffer, then lets the base class colour the result.
 */
#include "render/surfaces/BinaryDataSurface.h"

#include "render/interpolation/PointsBuffer.h"

namespace zarvo::render {

// A view that fails IsValidView leaves converter_ null, and render then returns at once without
// touching the framebuffer.
BinaryDataSurface::BinaryDataSurface(std::shared_ptr<ISurface> /*background*/, int32_t /*filter*/,
                                     std::shared_ptr<core::IBinaryResource> resource, std::shared_ptr<IStyle> style,
                                     int32_t width, int32_t height, int32_t radius, double centerLatitude,
                                     double centerLongitude, bool multisampled, bool slideShow)
    : BaseDataSurface(width, height, multisampled, slideShow, std::move(style)),
      converter_(MercatorConvertCoordinate::IsValidView(width, height, radius, centerLatitude, centerLongitude)
                     ? std::make_shared<MercatorConvertCoordinate>(width, height, radius, centerLatitude,
                                                                   centerLongitude)
                     : nullptr),
      resource_(std::move(resource)) {}

BinaryDataSurface::~BinaryDataSurface() = default;

void BinaryDataSurface::render() {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  if (!converter_ || !resource_ || GetWidth() <= 0 || GetHeight() <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, GetFrameBuffer());
  glViewport(0, 0, GetWidth(), GetHeight());
  PointValuesTexture values(GetWidth(), GetHeight());
  // The buffer works on memory that belongs to values, so values has to be created first and
  // outlive it.
  PointsBuffer buffer(values.Data(), static_cast<uint32_t>(GetWidth()), static_cast<uint32_t>(GetHeight()),
                      PointsBuffer::kNoMeteoType, PointsBuffer::kNoMeteoId);
  const Region region = ComputedRegion();
  for (int32_t y = region.yStart; y < region.yEnd; ++y) {
    for (int32_t x = region.xStart; x < region.xEnd; ++x) {
      double latitude = 0.0, longitude = 0.0;
      // A pixel that has no position on the map is skipped, so no value is stored for it.
      if (converter_->Screen2Geo(x, y, latitude, longitude)) {
        buffer.SetPoint(x, y, resource_->GetValue(latitude, longitude));
      }
    }
  }
  RenderPointValues(values);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace zarvo::render
