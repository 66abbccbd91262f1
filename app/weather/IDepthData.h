#pragma once

#include <memory>

namespace skelvane {

// The depth at a position, from the global depth mask.
class IDepthData {
 public:
  virtual ~IDepthData() = default;
};

class IDepthDataFactory {
 public:
  virtual ~IDepthDataFactory() = default;
  virtual std::shared_ptr<IDepthData> create() = 0;
};

}  // namespace skelvane
