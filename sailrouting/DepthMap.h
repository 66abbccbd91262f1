#ifndef ZARVO_SAILROUTING_DEPTH_MAP_H
#define ZARVO_SAILROUTING_DEPTH_MAP_H

#include <memory>
#include <mutex>
#include <string>

#include "core/IBinaryResource.h"
#include "sailrouting/BaseWeatherMap.h"

namespace zarvo::sail_routing {

// The one-bit depth mask: 10.0 on water, 0.0 on land, outside the raster and
// where the mask file cannot be read. The mask is opened once, on first use;
// the core's raster then answers several threads at once (its tiles load
// under a lock of its own), so reads take no lock here.
class DepthMap : public BaseWeatherMap {
 public:
  DepthMap(std::string path, const MapArea& area, double firstValue, double secondValue);

  void Load() override;
  std::shared_ptr<IData> DataAt(double latitude, double longitude, std::int32_t reserved) override;

 private:
  std::string path_;
  std::once_flag loaded_;
  std::shared_ptr<core::IBinaryResource> resource_;
};

}  // namespace zarvo::sail_routing

#endif
