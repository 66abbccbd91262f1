/*
 * Answers depth queries from a binary raster that the first Load or DataAt opens.
 */
#include "sailrouting/DepthMap.h"

#include <utility>

#include "core/CoreFactoryRegistry.h"
#include "sailrouting/BaseData.h"

namespace zarvo::sail_routing {

DepthMap::DepthMap(std::string path, const MapArea& area, double firstValue, double secondValue)
    : BaseWeatherMap(area, firstValue, secondValue), path_(std::move(path)) {}

void DepthMap::Load() {
  // When Create returns null the flag is spent all the same, so later calls do not retry and
  // DataAt keeps answering 0.0.
  std::call_once(loaded_, [this] {
    resource_ = core::CoreFactoryRegistry::Instance().GetBinaryResourceFactory()->Create(path_.c_str(), 1);
  });
}

std::shared_ptr<IData> DepthMap::DataAt(double latitude, double longitude, std::int32_t) {
  Load();
  auto data = std::make_shared<BaseData>();
  data->Push(resource_ ? resource_->GetValue(latitude, longitude) : 0.0);
  return data;
}

}  // namespace zarvo::sail_routing
