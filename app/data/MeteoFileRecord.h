#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "base/GeoRegion.h"

namespace skelvane {

// One listed forecast file: a download described by its sidecar, or a saved
// custom request.
struct MeteoFileRecord {
  QString fileName;
  QString filePath;
  QDateTime dateTime;
  GeoPoint topRight;
  GeoPoint bottomLeft;
  std::vector<int> meteoEntities;
};

}  // namespace skelvane
