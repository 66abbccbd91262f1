/*
 * Gathers what a download asks for: options, a resource, a region and two growing lists, time
 * points and meteo ids. The first three are fixed at creation, while the add methods append to the
 * lists in call order. Readers then fetch each list as a raw pointer with a count, so filling has
 * to be finished before reading starts.
 */
#ifndef ZARVO_CLOUD_DATA_REQUEST_H
#define ZARVO_CLOUD_DATA_REQUEST_H

#include <cstdint>
#include <memory>
#include <vector>

#include "zarvoServiceTypes.h"

namespace zarvo {

class IDataRequest {
 public:
  virtual ~IDataRequest() = default;
  virtual void addMeteoId(uint64_t id) = 0;
  virtual void addTimePoint(int64_t time) = 0;
  // Both ends count: from 0 to 7200 in steps of 3600 adds 0, 3600 and 7200. A `from` later than
  // `to` adds nothing.
  virtual void addTimePeriod(int32_t from, int64_t to, int32_t step) = 0;
  virtual int32_t requestOptions() const = 0;
  virtual int32_t resourceId() const = 0;
  virtual ServiceRegion region() const = 0;
  // Points into the request's own storage: null when there are no points, and invalid once another
  // point is added or the request is destroyed.
  virtual const int64_t* timePoints() const = 0;
  virtual size_t timePointCount() const = 0;
  virtual const uint64_t* meteoIds() const = 0;
  virtual size_t meteoIdCount() const = 0;
};

class DataRequestImpl : public IDataRequest {
 public:
  DataRequestImpl(int32_t options, int32_t resourceId, const ServiceRegion& region);
  // Duplicates are kept, and the ids are not sorted.
  void addMeteoId(uint64_t id) override { meteoIds_.push_back(id); }
  void addTimePoint(int64_t time) override { timePoints_.push_back(time); }
  void addTimePeriod(int32_t from, int64_t to, int32_t step) override;
  int32_t requestOptions() const override { return options_; }
  int32_t resourceId() const override { return resourceId_; }
  ServiceRegion region() const override { return region_; }
  const int64_t* timePoints() const override { return timePoints_.empty() ? nullptr : timePoints_.data(); }
  size_t timePointCount() const override { return timePoints_.size(); }
  const uint64_t* meteoIds() const override { return meteoIds_.empty() ? nullptr : meteoIds_.data(); }
  size_t meteoIdCount() const override { return meteoIds_.size(); }

 private:
  int32_t options_;
  int32_t resourceId_;
  ServiceRegion region_;
  std::vector<int64_t> timePoints_;
  std::vector<uint64_t> meteoIds_;
};

class IDataRequestFactory {
 public:
  virtual ~IDataRequestFactory() = default;
  virtual std::shared_ptr<IDataRequest> createDataRequest(int32_t options, int32_t resourceId,
                                                          const ServiceRegion& region) = 0;
};

class DataRequestFactoryImpl : public IDataRequestFactory {
 public:
  std::shared_ptr<IDataRequest> createDataRequest(int32_t options, int32_t resourceId,
                                                  const ServiceRegion& region) override;
};

}  // namespace zarvo

#endif
