/*
 * Turns latitude and longitude into texture pixels through an engine converter, which is rebuilt
 * when the texture's view differs from the last one. Calls on one object must not overlap, since
 * converter_ and view_ are replaced without a lock.
 */
#include "weather/TextureGeoConverter.h"

#include "zarvoRender.h"

namespace skelvane {

// Without a converter no view counts as the same, so a failed creation is tried again at the next
// call.
bool TextureGeoConverter::sameView(const GeoTextureAttributes& texture) const {
  return converter_ && texture.width == view_.width && texture.height == view_.height &&
         texture.radius == view_.radius && texture.latitude == view_.latitude &&
         texture.longitude == view_.longitude;
}

bool TextureGeoConverter::geoToScreen(const GeoTextureAttributes& texture, double latitude, double longitude,
                                      int& x, int& y) {
  if (texture.radius <= 0 || texture.width <= 0 || texture.height <= 0) return false;
  if (!sameView(texture)) {
    // A shared_ptr given a deleter calls it even for a null pointer, hence the null test inside.
    converter_.reset(zarvoCreateGeoConverter(unsigned(texture.width), unsigned(texture.height), texture.radius,
                                             texture.latitude, texture.longitude),
                     [](void* converter) {
                       if (converter != nullptr) zarvoDeleteGeoConverter(converter);
                     });
    view_ = texture;
    ++convertersMade_;
  }
  if (!converter_) return false;
  zarvoGeo2Screen(converter_.get(), latitude, longitude, &x, &y);
  return true;
}

}  // namespace skelvane
