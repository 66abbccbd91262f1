/*
 * Gives C++ and QML one numbering of the meteo entities, with Q_ENUM making the names known to
 * Qt's meta-object system.
 */
#pragma once

#include <QObject>

namespace skelvane {

// The drawable meteo entities, for QML.
class MeteoEntityId : public QObject {
  Q_OBJECT
 public:
  // The values are written out, so an entry added in between does not renumber the others.
  enum Enum {
    Unknown = 0,
    Wind = 1,
    Precipitation = 2,
    Pressure = 3,
    Combo = 4,
    Temperature = 5,
    WindWave = 6,
    Wave = 7,
    SST = 8,
    Tidal = 9,
    NexRad = 10,
    OceanCurrents = 11,
    Salinity = 12,
    Plankton = 13,
    Clorophill = 14,
    GroundPressure = 15,
    IceCoverage = 16,
    RelationalHumidity = 17,
    DewPoint = 18,
    TotalCloudCoverage = 19,
    Visibility = 20,
    Buoy = 21
  };
  Q_ENUM(Enum)

  explicit MeteoEntityId(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace skelvane
