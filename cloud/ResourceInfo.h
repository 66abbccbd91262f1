/*
 * Describes the service's catalogue as a list of resource entries that can be read but not
 * changed. A factory turns the service's answer into a ResourceInfo, which shares its entries with
 * callers through shared_ptr, so an entry stays valid after the catalogue is released. Points and
 * meteo ids are reached by index, from 0 up to the matching count.
 */
#ifndef ZARVO_CLOUD_RESOURCE_INFO_H
#define ZARVO_CLOUD_RESOURCE_INFO_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zarvoServiceTypes.h"

namespace zarvo {

// Forward declarations are enough here because the header uses these types only by reference.
class cloud__k3DataResourceInfoResponse;
class cloud__DataResourceInfo;

class IResourceInfoEntry {
 public:
  virtual int32_t id() const = 0;
  virtual uint64_t dacl() const = 0;
  virtual bool isInteractive() const = 0;
  virtual std::string description() const = 0;
  virtual int32_t timeStep() const = 0;
  virtual int32_t timeFrames() const = 0;
  virtual ServiceRegion region() const = 0;
  virtual int32_t latitudeStep() const = 0;
  virtual int32_t longitudeStep() const = 0;
  virtual int32_t coveragePointCount() const = 0;
  // Holds latitude in the low 32 bits and longitude in the high 32 bits, both signed. An index out
  // of range gives -1.
  virtual int64_t coveragePoint(int32_t index) const = 0;
  virtual int32_t meteoIdCount() const = 0;
  // An index out of range gives UINT64_MAX.
  virtual uint64_t meteoId(int32_t index) const = 0;
  virtual ~IResourceInfoEntry() = default;
};

class IResourceInfo {
 public:
  virtual int32_t entryCount() const = 0;
  // An index out of range gives an empty pointer, so test the result before using it.
  virtual std::shared_ptr<IResourceInfoEntry> entry(int32_t index) const = 0;
  virtual ~IResourceInfo() = default;
};

class ResourceInfoEntry : public IResourceInfoEntry {
 public:
  explicit ResourceInfoEntry(const cloud__DataResourceInfo& item);
  int32_t id() const override { return id_; }
  uint64_t dacl() const override { return dacl_; }
  bool isInteractive() const override { return interactive_; }
  std::string description() const override { return description_; }
  int32_t timeStep() const override { return timeStep_; }
  int32_t timeFrames() const override { return timeFrames_; }
  ServiceRegion region() const override { return region_; }
  int32_t latitudeStep() const override { return latitudeStep_; }
  int32_t longitudeStep() const override { return longitudeStep_; }
  int32_t coveragePointCount() const override { return static_cast<int32_t>(coverage_.size()); }
  int64_t coveragePoint(int32_t index) const override;
  int32_t meteoIdCount() const override { return static_cast<int32_t>(meteoIds_.size()); }
  uint64_t meteoId(int32_t index) const override;

 private:
  int32_t id_;
  uint64_t dacl_;
  bool interactive_;
  std::string description_;
  int32_t timeStep_;
  int32_t timeFrames_;
  ServiceRegion region_;
  int32_t latitudeStep_;
  int32_t longitudeStep_;
  std::vector<int64_t> coverage_;
  // Keep the service's order: SoapClient::computeMdacl() turns an id's position in this list into
  // a bit number, so sorting or removing duplicates would change the mask sent with a download.
  std::vector<uint64_t> meteoIds_;
};

class ResourceInfo : public IResourceInfo {
 public:
  explicit ResourceInfo(std::vector<std::shared_ptr<IResourceInfoEntry>> entries);
  int32_t entryCount() const override { return static_cast<int32_t>(entries_.size()); }
  std::shared_ptr<IResourceInfoEntry> entry(int32_t index) const override;

 private:
  // Entries with the same id are all kept, and computeMdacl() uses the last of them.
  std::vector<std::shared_ptr<IResourceInfoEntry>> entries_;
};

class IResourceInfoFactory {
 public:
  virtual std::shared_ptr<IResourceInfo> create(const cloud__k3DataResourceInfoResponse& answer) = 0;
  virtual ~IResourceInfoFactory() = default;
};

class ResourceInfoFactory : public IResourceInfoFactory {
 public:
  std::shared_ptr<IResourceInfo> create(const cloud__k3DataResourceInfoResponse& answer) override;
};

}  // namespace zarvo

#endif
