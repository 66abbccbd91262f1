// The tile layers of the compound surface and the view changes they follow.
#include <GL/glew.h>

#include <cmath>
#include <limits>

#include "common/LogDebugMessage.h"
#include "render/surfaces/CompoundSurface.h"
#include "render/surfaces/OpenGLSurface.h"
#include "render/interfaces/ITileProvider.h"

namespace zarvo::render {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

}  // namespace

// The field keeps whole units while the provider receives the untruncated value: 600.7 stores 600
// and passes on 600.7. An unchanged radius returns early and leaves the provider alone.
void CompoundSurface::SetSurfaceRadius(double radius) {
  if (std::fabs(static_cast<double>(radius_) - radius) <= kEpsilon) {
    return;
  }
  radius_ = static_cast<int32_t>(radius);
  if (tileProvider_) {
    tileProvider_->SetRadius(radius);
  }
}

void CompoundSurface::SetSurfaceCenterPoint(double latitude, double longitude) {
  // Both coordinates must be unchanged to skip the update; a move along one axis still reaches the
  // provider.
  if (std::fabs(centerLongitude_ - longitude) <= kEpsilon && std::fabs(centerLatitude_ - latitude) <= kEpsilon) {
    return;
  }
  centerLatitude_ = latitude;
  centerLongitude_ = longitude;
  if (tileProvider_) {
    tileProvider_->SetCenter(latitude, longitude);
  }
}

// Replays the current centre, radius and size to the new provider, so the view may be set before
// or after attaching. A null provider detaches the tiles, and the tile drawing methods then return
// false.
void CompoundSurface::AttachTileProvider(const std::shared_ptr<ITileProvider>& provider) {
  std::lock_guard<std::recursive_mutex> lock(tileMutex_);
  tileProvider_ = provider;
  if (tileProvider_) {
    tileProvider_->SetCenter(centerLatitude_, centerLongitude_);
    tileProvider_->SetRadius(static_cast<double>(radius_));
    tileProvider_->SetWidth(width_);
    tileProvider_->SetHeight(height_);
  }
}

// Shared body of RenderMap and RenderObjects: fetches one layer from the provider and copies it
// onto the target. It returns false without a provider, a valid view or a layer.
bool CompoundSurface::RenderTileLayer(bool objects) {
  const char* name = objects ? "RenderObjects" : "RenderMap";
  LogDebugMessage("--->%s", name);
  try {
    std::lock_guard<std::recursive_mutex> tiles(tileMutex_);
    if (!tileProvider_ || !HasView()) {
      return false;
    }
    auto layer = objects ? tileProvider_->GetObjectsSurface() : tileProvider_->GetMapSurface();
    if (layer) {
      // Taken while tileMutex_ is already held; code that needs both locks must keep this order,
      // or two threads can deadlock.
      std::lock_guard<std::recursive_mutex> surface(surfaceMutex_);
      target_->CopyFrom(layer, 0, 0, width_, height_, true, false);
    }
    LogDebugMessage("--->%s FlushOpenGL", name);
    FlushOpenGL();
    LogDebugMessage("<---%s FlushOpenGL", name);
    LogDebugMessage("<---%s", name);
    return layer != nullptr;
  } catch (...) {
    // The locks are already released by unwinding here. The framebuffer is unbound so that a
    // failed copy does not leave its binding behind, and the exception goes no further.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
}

bool CompoundSurface::RenderMap() { return RenderTileLayer(false); }

bool CompoundSurface::RenderObjects() { return RenderTileLayer(true); }

bool CompoundSurface::CropMapObjects(uint32_t frameBuffer, uint32_t texture, int32_t x, int32_t y, int32_t width,
                                     int32_t height) {
  try {
    std::lock_guard<std::recursive_mutex> tiles(tileMutex_);
    if (!tileProvider_ || !HasView()) {
      return false;
    }
    LogDebugMessage("--->cropTiles");
    if (CropOutside(x, y, width, height)) {
      return false;
    }
    // The crop goes into the caller's framebuffer, so target_ is not touched and surfaceMutex_ is
    // not needed.
    auto crop = std::make_shared<OpenGLSurface>(frameBuffer, texture, width, height);
    bool drawn = false;
    if (auto map = tileProvider_->GetMapSurface()) {
      crop->CropFrom(map, x, height - y, 0, 0, width, height, 1.0);
      drawn = true;
    }
    // Copied after the map so that the objects land over it. One available layer is enough for a
    // true result.
    if (auto objects = tileProvider_->GetObjectsSurface()) {
      crop->CropFrom(objects, x, height - y, 0, 0, width, height, 1.0);
      drawn = true;
    }
    FlushOpenGL();
    LogDebugMessage("<---CropMapObjects");
    return drawn;
  } catch (...) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
}

}  // namespace zarvo::render
