#pragma once

#include <memory>

#include "base/GeoRegion.h"
#include "base/IWeatherFile.h"

namespace skelvane {

// The state of a weather view and the steps through its file.
class IWeatherViewport {
 public:
  virtual ~IWeatherViewport() = default;
  virtual void setWeatherFile(std::shared_ptr<IWeatherFile> file) = 0;
  virtual void setMeteoEntity(int entity) = 0;
  virtual void setSlideShowStopped(bool stopped) = 0;
  virtual void setCenter(GeoPoint center) = 0;
  virtual void setZoom(double zoom) = 0;
  virtual void setSize(int width, int height) = 0;
  virtual void first() = 0;
  virtual void next() = 0;
  virtual void previous() = 0;
  virtual void last() = 0;
  virtual void goTo(int index) = 0;
};

}  // namespace skelvane
