#pragma once

#include <QDateTime>
#include <memory>
#include <string>
#include <vector>

#include "base/GeoRegion.h"
#include "zarvoParse.h"

namespace skelvane {

// One forecast file opened through the GRIB reader: its time steps, bounds
// and point values of meteo entities in the current step.
class IWeatherFile {
 public:
  virtual ~IWeatherFile() = default;
  // Opens the file (UTF-8 path) on its first step; a failed open leaves it closed.
  virtual void open(const std::string& path) = 0;
  virtual void close() = 0;
  virtual CompoundTime currentTime() const = 0;
  virtual std::vector<CompoundTime> times() const = 0;
  virtual int currentIndex() const = 0;
  virtual GeoRegion region() const = 0;
  // The entity's value at the position (pressure in hPa); false when the file
  // lacks the entity, the position lies outside its grid or the point has no value.
  virtual bool valueAt(double latitude, double longitude, int entity, double* out) const = 0;
  // Wind: the direction the wind comes from, 90 - atan2(v, u) in degrees; waves,
  // tides and currents: the direction field or atan2(v, u).
  virtual bool directionAt(double latitude, double longitude, int entity, double* out) const = 0;
  virtual bool wavePeriodAt(double latitude, double longitude, int entity, double* out) const = 0;
  virtual void first() = 0;
  // Wraps from the last step to the first.
  virtual void next() = 0;
  // Wraps from the first step to the last.
  virtual void previous() = 0;
  virtual void last() = 0;
  virtual void goTo(int index) = 0;
  virtual int count() const = 0;
  // The reader's handle, borrowed; no lock is taken.
  virtual GribHandle handle() const = 0;
  // Another view of the same opened file, on the same step, that moves on its
  // own: one thread steps and reads each view without waiting for the other.
  // Null when the file is closed.
  virtual std::shared_ptr<IWeatherFile> share() const = 0;
};

class IWeatherFileFactory {
 public:
  virtual ~IWeatherFileFactory() = default;
  // A new, closed weather file.
  virtual std::shared_ptr<IWeatherFile> create() = 0;
};

// A compound time as a UTC date-time.
QDateTime toDateTime(const CompoundTime& time);

// One meteogram time step; -273.15 marks a missing temperature.
struct MeteogramSample {
  QDateTime time;
  float windDirection = 0.0f;
  float windSpeed = 0.0f;
  float temperature = -273.15f;
  float pressure = 0.0f;
  float precipitation = 0.0f;
  float seaTemperature = -273.15f;
  float waveDirection = 0.0f;
  float waveHeight = 0.0f;
  float wavePeriod = 0.0f;
};

}  // namespace skelvane
