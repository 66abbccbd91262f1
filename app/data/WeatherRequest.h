#pragma once

#include <QDateTime>
#include <memory>
#include <vector>

#include "base/GeoRegion.h"
#include "base/IResourceEntity.h"

namespace skelvane {

// A download request as the weather loader keeps it while it waits to be
// started; the download thread gets a copy.
struct WeatherRequest {
  std::shared_ptr<IResourceEntity> entry;
  GeoRegion region;
  std::vector<int> meteoEntities;
  QDateTime start;  // UTC
  QDateTime end;    // UTC
  int stepSeconds = 0;
  int resourceId = 0;
  bool pending = false;
};

}  // namespace skelvane
