#include "sailrouting/DepthStorage.h"

#include <mutex>

#include "sailrouting/DepthMap.h"

namespace zarvo::sail_routing {
namespace {

std::mutex processDepthMapLock;
std::shared_ptr<DepthMap> processDepthMap;

}  // namespace

std::shared_ptr<IWeatherMap> DepthStorage::GetMap(std::int64_t, const MapArea& area, double firstValue,
                                                  double secondValue) {
  std::lock_guard<std::mutex> guard(processDepthMapLock);
  if (!processDepthMap) {
    processDepthMap = std::make_shared<DepthMap>(path_, area, firstValue, secondValue);
  }
  return processDepthMap;
}

}  // namespace zarvo::sail_routing
