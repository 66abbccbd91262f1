/*
 * Looks the mask path up in a process-wide table under one lock, so concurrent callers share one
 * map.
 */
#include "sailrouting/DepthStorage.h"

#include <map>
#include <mutex>

#include "sailrouting/DepthMap.h"

namespace zarvo::sail_routing {
namespace {

std::mutex processDepthMapsLock;
std::map<std::string, std::shared_ptr<DepthMap>> processDepthMaps;

}  // namespace

std::shared_ptr<IWeatherMap> DepthStorage::GetMap(std::int64_t, const MapArea& area, double firstValue,
                                                  double secondValue) {
  std::lock_guard<std::mutex> guard(processDepthMapsLock);
  // A new path gets a null entry here; area and the two values count only in the call that fills
  // it.
  std::shared_ptr<DepthMap>& map = processDepthMaps[path_];
  if (!map) {
    map = std::make_shared<DepthMap>(path_, area, firstValue, secondValue);
  }
  return map;
}

}  // namespace zarvo::sail_routing
