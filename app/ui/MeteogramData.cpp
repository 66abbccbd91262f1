/*
 * Reads a point forecast into one sample per time step and answers questions about a step as
 * display texts. For each sample a word of flags in read_, parallel to samples_, records which
 * values were really read, since a missing value is stored as 0 and could pass for a measurement.
 * A text needs both the entity in entities_ and the flag of its value; otherwise it is "N/A".
 * Values keep the file's units until a text is made, and the ranges for the diagram are computed
 * once the samples are complete.
 */
#include "ui/MeteogramData.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/MeteoEntityId.h"
#include "base/UnitTables.h"

namespace skelvane {

namespace {

// The smallest and largest of the values that were read.
struct Extent {
  // The ends start inverted, so the first value sets both, and low above high means that nothing
  // was added.
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
  void add(float value) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  // Both ends, 0 when nothing was read, apart by 2 when they meet.
  std::pair<float, float> ends() const {
    // The ends never coincide, so a scale drawn between them has a height: no values give -1 to 1,
    // and a constant 7 gives 6 to 8.
    if (low > high) return {-1.0f, 1.0f};
    if (low == high) return {low - 1.0f, high + 1.0f};
    return {low, high};
  }
};

// One point value of the file; false leaves `out` at 0.
template <typename Lookup>
bool lookUp(Lookup lookup, float* out) {
  double value = 0.0;
  // NaN and infinity count as not read, although the lookup succeeded, so they cannot spoil the
  // ranges or the texts.
  if (!lookup(&value) || !std::isfinite(value)) {
    *out = 0.0f;
    return false;
  }
  *out = static_cast<float>(value);
  return true;
}

}  // namespace

const QString MeteogramData::kNotAvailable = QStringLiteral("N/A");

MeteogramData MeteogramData::read(IWeatherFile& file, double latitude, double longitude,
                                  const IMeteoEntityAssistant* assistant) {
  MeteogramData data;
  const int steps = file.count();
  // A negative count is treated as no steps; cast to size_t it would ask for an enormous
  // reservation.
  data.samples_.reserve(static_cast<size_t>(std::max(steps, 0)));
  for (int i = 0; i < steps; ++i) {
    // The file has a current step, and the time and all lookups below refer to it, so this must
    // come first in each round.
    file.goTo(i);
    MeteogramSample s;
    s.time = toDateTime(file.currentTime());
    uint16_t flags = 0;
    const auto value = [&](int entity, float* out, Value flag) {
      if (lookUp([&](double* v) { return file.valueAt(latitude, longitude, entity, v); }, out)) flags |= flag;
    };
    const auto direction = [&](int entity, float* out, Value flag) {
      if (lookUp([&](double* v) { return file.directionAt(latitude, longitude, entity, v); }, out)) flags |= flag;
    };
    value(MeteoEntityId::Wind, &s.windSpeed, WindSpeed);
    direction(MeteoEntityId::Wind, &s.windDirection, WindDirection);
    value(MeteoEntityId::Temperature, &s.temperature, Temperature);
    value(MeteoEntityId::Pressure, &s.pressure, Pressure);
    value(MeteoEntityId::Precipitation, &s.precipitation, Precipitation);
    value(MeteoEntityId::SST, &s.seaTemperature, SeaTemperature);
    value(MeteoEntityId::Wave, &s.waveHeight, WaveHeight);
    direction(MeteoEntityId::Wave, &s.waveDirection, WaveDirection);
    if (lookUp([&](double* v) { return file.wavePeriodAt(latitude, longitude, MeteoEntityId::Wave, v); },
               &s.wavePeriod))
      flags |= WavePeriod;
    data.samples_.push_back(s);
    data.read_.push_back(flags);
  }
  // Without an assistant or without steps the list of entities stays empty, and the texts of all
  // entities are then "N/A", whatever was read.
  if (assistant && steps > 0) data.entities_ = assistant->meteoEntitiesInFile(file.handle());
  data.updateRanges();
  return data;
}

MeteogramData MeteogramData::fromSamples(std::vector<MeteogramSample> samples, std::vector<int> entities) {
  MeteogramData data;
  data.samples_ = std::move(samples);
  // There is no file to tell what was read, so each sample gets nine set bits, matching the nine
  // flags that read() can set.
  data.read_.assign(data.samples_.size(), 0x1ff);
  data.entities_ = std::move(entities);
  data.updateRanges();
  return data;
}

// Values that were not read are left out, or their stored 0 would stretch the pressure range down
// to 0.
void MeteogramData::updateRanges() {
  Extent temperature;
  Extent pressure;
  float precipitation = 0.0f;
  for (size_t i = 0; i < samples_.size(); ++i) {
    const MeteogramSample& s = samples_[i];
    if (read_[i] & Temperature) temperature.add(s.temperature);
    if (read_[i] & Pressure) pressure.add(s.pressure);
    if (read_[i] & Precipitation) precipitation = std::max(precipitation, s.precipitation);
  }
  std::tie(ranges_.minTemperature, ranges_.maxTemperature) = temperature.ends();
  const auto [low, high] = pressure.ends();
  // Pressure is widened to multiples of 5: readings from 1013.2 to 1021.7 give 1010 to 1025. A
  // constant 1015 is first spread to 1014 and 1016, then to 1010 and 1020.
  ranges_.minPressure = 5.0f * std::floor(low / 5.0f);
  ranges_.maxPressure = 5.0f * std::ceil(high / 5.0f);
  ranges_.maxPrecipitation = precipitation;
}

// The range check comes first, so any step may be asked for, including a negative one.
bool MeteogramData::isRead(int index, Value value) const {
  return index >= 0 && index < count() && (read_[static_cast<size_t>(index)] & value) != 0;
}

bool MeteogramData::has(int entity) const {
  return std::find(entities_.begin(), entities_.end(), entity) != entities_.end();
}

// Samples, flags and ranges stay as they are; only has() and the texts that depend on it change.
void MeteogramData::removeEntity(int entity) {
  entities_.erase(std::remove(entities_.begin(), entities_.end(), entity), entities_.end());
}

QVector<QDateTime> MeteogramData::times() const {
  QVector<QDateTime> result;
  result.reserve(count());
  for (const MeteogramSample& s : samples_) result.append(s.time);
  return result;
}

int MeteogramData::stepNearest(const QDateTime& time) const {
  int best = 0;
  qint64 bestDistance = std::numeric_limits<qint64>::max();
  for (int i = 0; i < count(); ++i) {
    // The distance has no sign, so past and future steps compete equally. On a tie the earlier
    // index wins: with samples at 12:00 and 15:00, 13:30 gives 12:00 and 13:31 gives 15:00.
    // Without samples the result is 0.
    const qint64 distance = std::llabs(samples_[static_cast<size_t>(i)].time.secsTo(time));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// The pointer refers into samples_ and holds only until that vector changes, so callers use it at
// once and do not keep it.
const MeteogramSample* MeteogramData::readSample(int step, int entity, Value value) const {
  if (!has(entity) || !isRead(step, value)) return nullptr;
  return &samples_[static_cast<size_t>(step)];
}

// The field is a pointer to a member, and the flag passed with it must belong to the same field;
// nothing here checks that they match.
QString MeteogramData::measuredText(int step, int entity, Value value, float MeteogramSample::*field) const {
  const MeteogramSample* s = readSample(step, entity, value);
  if (!s) return kNotAvailable;
  return unitValueText(toTargetMeteoUnit(entity, s->*field), targetMeteoUnit(entity));
}

QString MeteogramData::windText(int step) const {
  return measuredText(step, MeteoEntityId::Wind, WindSpeed, &MeteogramSample::windSpeed);
}

QString MeteogramData::temperatureText(int step) const {
  return measuredText(step, MeteoEntityId::Temperature, Temperature, &MeteogramSample::temperature);
}

QString MeteogramData::precipitationText(int step) const {
  return measuredText(step, MeteoEntityId::Precipitation, Precipitation, &MeteogramSample::precipitation);
}

QString MeteogramData::pressureText(int step) const {
  return measuredText(step, MeteoEntityId::Pressure, Pressure, &MeteogramSample::pressure);
}

QString MeteogramData::waveText(int step) const {
  return measuredText(step, MeteoEntityId::Wave, WaveHeight, &MeteogramSample::waveHeight);
}

QString MeteogramData::seaTemperatureText(int step) const {
  return measuredText(step, MeteoEntityId::SST, SeaTemperature, &MeteogramSample::seaTemperature);
}

QString MeteogramData::windDirectionText(int step) const {
  const MeteogramSample* s = readSample(step, MeteoEntityId::Wind, WindDirection);
  if (!s) return kNotAvailable;
  // The file gives the bearing the wind blows to; the text names where it comes from.
  const float d = s->windDirection;
  // Turning by 180 degrees in the direction that stays within the circle: 90 becomes 270, 270
  // becomes 90 and 180 becomes 0.
  return directionText(d < 180.0f ? d + 180.0f : d - 180.0f);
}

QString MeteogramData::waveDirectionText(int step) const {
  const MeteogramSample* s = readSample(step, MeteoEntityId::Wave, WaveDirection);
  // Unlike the wind, the wave bearing is shown as read, without a turn.
  return s ? directionText(s->waveDirection) : kNotAvailable;
}

QString MeteogramData::wavePeriodText(int step) const {
  const MeteogramSample* s = readSample(step, MeteoEntityId::Wave, WavePeriod);
  return s ? QString::number(static_cast<double>(s->wavePeriod), 'f', 1) + QStringLiteral(" s") : kNotAvailable;
}

QString MeteogramData::stepTimeText(int step) const {
  if (step < 0 || step >= count()) return kNotAvailable;
  // The locale is fixed, so day and month names are English on any system. The minutes are a
  // literal "00": a sample at 14:30 is shown as 14:00.
  return QLocale(QLocale::English, QLocale::UnitedStates)
      .toString(samples_[static_cast<size_t>(step)].time, QStringLiteral("dddd hh:00 \n d MMMM  yyyy"));
}

// The number is rounded to whole degrees, while the compass point is taken from the unrounded
// angle: 225.4 is written as 225 followed by the degree sign and the point in brackets.
QString directionText(float degrees) {
  return QString::asprintf("%.0f", static_cast<double>(degrees)) + QChar(0x00B0) + QLatin1Char('(') +
         compassPoint(degrees) + QLatin1Char(')');
}

}  // namespace skelvane
