#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

#include "base/IMeteoEntityAssistant.h"
#include "base/IWeatherFile.h"

namespace skelvane {

// The value ranges of a meteogram in the file's units. Both ends of a range
// always differ; the pressure range is widened to multiples of 5.
struct MeteogramRanges {
  float minTemperature = -1.0f;
  float maxTemperature = 1.0f;
  float minPressure = -5.0f;
  float maxPressure = 5.0f;
  float maxPrecipitation = 0.0f;
};

// The point forecast of a meteogram: one sample per time step of a
// downloaded file at one position, the entities the file holds and the
// ranges of the values. A value the file cannot give at a step is 0 in its
// sample, stays out of the ranges and reads "N/A".
class MeteogramData {
 public:
  // The values of a sample, as flags of the values that were read.
  enum Value : uint16_t {
    WindSpeed = 1 << 0,
    WindDirection = 1 << 1,
    Temperature = 1 << 2,
    Pressure = 1 << 3,
    Precipitation = 1 << 4,
    SeaTemperature = 1 << 5,
    WaveHeight = 1 << 6,
    WaveDirection = 1 << 7,
    WavePeriod = 1 << 8,
  };

  // Every time step of an opened file at the position; empty for a file
  // that is not open. The assistant names the entities the file holds.
  static MeteogramData read(IWeatherFile& file, double latitude, double longitude,
                            const IMeteoEntityAssistant* assistant);
  // Samples as they are, with every value read (tests and drawings).
  static MeteogramData fromSamples(std::vector<MeteogramSample> samples, std::vector<int> entities);

  bool empty() const { return samples_.empty(); }
  int count() const { return static_cast<int>(samples_.size()); }
  const std::vector<MeteogramSample>& samples() const { return samples_; }
  bool isRead(int index, Value value) const;
  const std::vector<int>& entities() const { return entities_; }
  bool has(int entity) const;
  void removeEntity(int entity);
  const MeteogramRanges& ranges() const { return ranges_; }

  QVector<QDateTime> times() const;
  // The step whose time is closest to `time` (the earlier of two equally
  // close ones); 0 without samples.
  int stepNearest(const QDateTime& time) const;

  // The texts of a step in the user's units; "N/A" for a step outside the
  // samples, an entity the file lacks or a value the step could not give.
  QString windText(int step) const;
  QString windDirectionText(int step) const;
  QString temperatureText(int step) const;
  QString precipitationText(int step) const;
  QString pressureText(int step) const;
  QString waveText(int step) const;
  QString waveDirectionText(int step) const;
  QString wavePeriodText(int step) const;
  QString seaTemperatureText(int step) const;
  QString stepTimeText(int step) const;

  static const QString kNotAvailable;

 private:
  void updateRanges();
  // The sample of a step when the entity is held and the value was read.
  const MeteogramSample* readSample(int step, int entity, Value value) const;
  QString measuredText(int step, int entity, Value value, float MeteogramSample::*field) const;

  std::vector<MeteogramSample> samples_;
  std::vector<uint16_t> read_;
  std::vector<int> entities_;
  MeteogramRanges ranges_;
};

// "225°(SW)": a direction in whole degrees with its compass name.
QString directionText(float degrees);

}  // namespace skelvane
