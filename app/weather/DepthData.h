#pragma once

#include <mutex>

#include "base/IDepthData.h"

namespace skelvane {

// A guarded reference to the global depth mask. The raster of a path is
// opened once per process and shared by every DepthData on it (its tiles are
// read without a lock once loaded), so the painters' per-frame instances cost
// nothing; it is closed with the last reference.
class DepthData : public IDepthData {
 public:
  DepthData() = default;
  DepthData(const DepthData&) = delete;
  DepthData& operator=(const DepthData&) = delete;
  ~DepthData() override;

  void open(const QString& path) override;
  void close() override;
  double depthAt(double latitude, double longitude) const override;
  BinaryResourceHandle handle() const override;

  // The depth mask of the data folder, "bathymetry.global.masked.data".
  static QString maskPath();

 private:
  mutable std::recursive_mutex mutex_;
  std::shared_ptr<void> raster_;
};

class DepthDataFactory : public IDepthDataFactory {
 public:
  std::shared_ptr<IDepthData> create() override;
};

}  // namespace skelvane
