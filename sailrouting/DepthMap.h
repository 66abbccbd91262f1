#ifndef ZARVO_SAILROUTING_DEPTH_MAP_H
#define ZARVO_SAILROUTING_DEPTH_MAP_H

#include <memory>
#include <mutex>
#include <string>

#include "core/IBinaryResource.h"
#include "sailrouting/BaseWeatherMap.h"

namespace zarvo::sail_routing {

// The one-bit depth mask: 10.0 on water, 0.0 on land, outside the raster and
// where the mask file cannot be read. The mask reads its tiles lazily and is
// not safe for concurrent readers, so every read holds the map's lock.
class DepthMap : public BaseWeatherMap {
 public:
  DepthMap(std::string path, const MapArea& area, double firstValue, double secondValue);

  void Load() override;
  std::shared_ptr<IData> DataAt(double latitude, double longitude, std::int32_t reserved) override;

 private:
  void LoadLocked();

  std::string path_;
  std::mutex lock_;
  std::shared_ptr<core::IBinaryResource> resource_;
};

}  // namespace zarvo::sail_routing

#endif
