#include "cloud/DataRequest.h"

namespace zarvo {

DataRequestImpl::DataRequestImpl(int32_t options, int32_t resourceId, const ServiceRegion& region)
    : options_(options), resourceId_(resourceId), region_(region) {}

// A step of zero or less would never pass `to`, and a running value that
// would overflow 32 bits ends the period: both stop instead of looping.
void DataRequestImpl::addTimePeriod(int32_t from, int64_t to, int32_t step) {
  if (step <= 0) {
    if (static_cast<int64_t>(from) <= to) timePoints_.push_back(from);
    return;
  }
  int64_t value = from;
  while (value <= to && value <= INT32_MAX) {
    timePoints_.push_back(value);
    value += step;
  }
}

std::shared_ptr<IDataRequest> DataRequestFactoryImpl::createDataRequest(int32_t options, int32_t resourceId,
                                                                        const ServiceRegion& region) {
  return std::make_shared<DataRequestImpl>(options, resourceId, region);
}

}  // namespace zarvo
