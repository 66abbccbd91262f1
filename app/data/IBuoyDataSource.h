/*
 * Declares an abstract buoy data source and a factory that hands it out as a shared pointer.
 */
#pragma once

#include <memory>

namespace skelvane {

// Loads buoy observations.
class IBuoyDataSource {
 public:
  virtual ~IBuoyDataSource() = default;
};

class IBuoyDataSourceFactory {
 public:
  virtual ~IBuoyDataSourceFactory() = default;
  virtual std::shared_ptr<IBuoyDataSource> create() = 0;
};

}  // namespace skelvane
