#ifndef ZARVO_SAILROUTING_DEPTH_STORAGE_H
#define ZARVO_SAILROUTING_DEPTH_STORAGE_H

#include <string>
#include <utility>

#include "sailrouting/IWeatherStorage.h"

namespace zarvo::sail_routing {

// Hands out the depth map of its mask file for every time. The process keeps
// one map per mask file, made by the first GetMap that names the file and
// shared by every later storage of the same file.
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
