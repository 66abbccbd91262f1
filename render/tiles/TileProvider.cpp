/*
 * Holds a view (size, radius, centre) and renders each layer's surface the first time it is asked
 * for. A getter builds and draws the surface under its own mutex, then hands out the same one
 * until a setter changes the view and drops both. Setters store the values first and drop the
 * surfaces after, so the next getter call renders the new view.
 */
#include "render/tiles/TileProvider.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace zarvo::render {

namespace {
bool Differs(double a, double b) { return std::fabs(a - b) > DBL_EPSILON; }

// The stored radius is whole pixels; values beyond 32 bits or not finite are
// held at the nearest end (they draw no tiles either way).
int32_t WholeRadius(double radius) {
  // Written as a negation so that NaN, for which the comparison is false, also gives 0.
  if (!(radius > 0.0)) return 0;
  if (radius >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(radius);
}
}  // namespace

TileProvider::TileProvider(std::string folder) : folder_(std::move(folder)) {}

std::shared_ptr<ISurface> TileProvider::GetMapSurface() {
  std::lock_guard<std::recursive_mutex> lock(mapMutex_);
  if (!mapSurface_) {
    mapSurface_ = std::make_shared<MapSurface>(width_, height_, radius_, centerLatitude_, centerLongitude_, folder_);
    mapSurface_->render();
  }
  // A surface that drew nothing is kept too, so the render is not repeated on each call; it is
  // tried again after a setter drops it.
  return mapSurface_->Drawn() ? mapSurface_ : nullptr;
}

std::shared_ptr<ISurface> TileProvider::GetObjectsSurface() {
  std::lock_guard<std::recursive_mutex> lock(objectsMutex_);
  if (!objectsSurface_) {
    objectsSurface_ =
        std::make_shared<ObjectsSurface>(width_, height_, radius_, centerLatitude_, centerLongitude_, folder_);
    objectsSurface_->render();
  }
  return objectsSurface_->Drawn() ? objectsSurface_ : nullptr;
}

// Takes the objects mutex before the map mutex, as the setters do; a different order in one place
// could deadlock two threads.
void TileProvider::DropSurfaces() {
  std::lock_guard<std::recursive_mutex> objects(objectsMutex_);
  std::lock_guard<std::recursive_mutex> map(mapMutex_);
  objectsSurface_.reset();
  mapSurface_.reset();
}

void TileProvider::SetRadius(double radius) {
  if (!Differs(radius, radius_)) return;
  {
    std::lock_guard<std::recursive_mutex> objects(objectsMutex_);
    std::lock_guard<std::recursive_mutex> map(mapMutex_);
    radius_ = WholeRadius(radius);
  }
  DropSurfaces();
}

void TileProvider::SetCenter(double latitude, double longitude) {
  if (!Differs(latitude, centerLatitude_) && !Differs(longitude, centerLongitude_)) return;
  {
    // Holding both mutexes keeps a getter from building a surface with a new latitude and an old
    // longitude.
    std::lock_guard<std::recursive_mutex> objects(objectsMutex_);
    std::lock_guard<std::recursive_mutex> map(mapMutex_);
    centerLatitude_ = latitude;
    centerLongitude_ = longitude;
  }
  DropSurfaces();
}

void TileProvider::SetWidth(int32_t width) {
  if (width == width_) return;
  {
    std::lock_guard<std::recursive_mutex> objects(objectsMutex_);
    std::lock_guard<std::recursive_mutex> map(mapMutex_);
    width_ = width;
  }
  DropSurfaces();
}

void TileProvider::SetHeight(int32_t height) {
  if (height == height_) return;
  {
    std::lock_guard<std::recursive_mutex> objects(objectsMutex_);
    std::lock_guard<std::recursive_mutex> map(mapMutex_);
    height_ = height;
  }
  DropSurfaces();
}

}  // namespace zarvo::render
