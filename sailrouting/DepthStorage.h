#ifndef ZARVO_SAILROUTING_DEPTH_STORAGE_H
#define ZARVO_SAILROUTING_DEPTH_STORAGE_H

#include <string>

#include "sailrouting/IWeatherStorage.h"

namespace zarvo::sail_routing {

// Hands out the process-wide depth map for every time. The map is made by the
// first GetMap of any depth storage in the process, from that storage's path;
// later storages share it, whatever their path.
class DepthStorage : public IWeatherStorage {
 public:
  explicit DepthStorage(std::string path) : path_(std::move(path)) {}

  std::shared_ptr<IWeatherMap> GetMap(std::int64_t time, const MapArea& area, double firstValue,
                                      double secondValue) override;

 private:
  std::string path_;
};

}  // namespace zarvo::sail_routing

#endif
