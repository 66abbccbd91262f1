#pragma once

#include <QString>
#include <memory>

#include "zarvoCore.h"

namespace skelvane {

// The depth at a position, from the global depth mask.
class IDepthData {
 public:
  virtual ~IDepthData() = default;
  virtual void open(const QString& path) = 0;
  virtual void close() = 0;
  // Below 1.0 means land; 0.0 when closed.
  virtual double depthAt(double latitude, double longitude) const = 0;
  // The raster handle the painters lend to the rendering engine; null when closed.
  virtual BinaryResourceHandle handle() const = 0;
};

class IDepthDataFactory {
 public:
  virtual ~IDepthDataFactory() = default;
  virtual std::shared_ptr<IDepthData> create() = 0;
};

}  // namespace skelvane
