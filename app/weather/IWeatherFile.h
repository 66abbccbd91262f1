#pragma once

#include <memory>

namespace skelvane {

// One forecast file opened through the GRIB reader.
class IWeatherFile {
 public:
  virtual ~IWeatherFile() = default;
};

class IWeatherFileFactory {
 public:
  virtual ~IWeatherFileFactory() = default;
  // A new, closed weather file.
  virtual std::shared_ptr<IWeatherFile> create() = 0;
};

}  // namespace skelvane
